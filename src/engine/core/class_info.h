#pragma once
// Class tables: each script or component class declares its public operations and designer fields
// once, by name. The same table serves delayed calls, button bindings, animation events, messages,
// the automation interface and the developer overlay.
//
//   class TimeController : public sf::core::Script
//   {
//       SF_CLASS(TimeController, sf::core::Script)
//   public:
//       void Pasue();
//       float timeToCompleteLevel = 0;
//   };
//   // .cpp
//   SF_DEFINE_CLASS(TimeController)
//   void TimeController::Describe(Builder& c) { c.Operation("Pasue", &TimeController::Pasue); ... }

#include "engine/core/value.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sf::core
{

// [SECTION] Value conversion of field and argument types

template <typename F, typename = void> struct ValueTraits;

template <> struct ValueTraits<bool>
{
    static Value To(bool v) { return Value::Bool(v); }
    static bool From(const Value& v, bool* out) { return v.ToBool(out); }
};
template <> struct ValueTraits<int>
{
    static Value To(int v) { return Value::Int(v); }
    static bool From(const Value& v, int* out) { return v.ToInt(out); }
};
template <> struct ValueTraits<float>
{
    static Value To(float v) { return Value::Float(v); }
    static bool From(const Value& v, float* out) { return v.ToFloat(out); }
};
template <> struct ValueTraits<std::string>
{
    static Value To(const std::string& v) { return Value::String(v); }
    static bool From(const Value& v, std::string* out)
    {
        if (v.kind != Value::Kind::String)
        {
            return false;
        }
        *out = v.stringValue;
        return true;
    }
};
template <> struct ValueTraits<Vec3>
{
    static Value To(const Vec3& v) { return Value::Vector(v); }
    static bool From(const Value& v, Vec3* out)
    {
        if (v.kind != Value::Kind::Vector)
        {
            return false;
        }
        *out = v.vectorValue;
        return true;
    }
};
template <typename E> struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>>
{
    static Value To(E v) { return Value::Int(static_cast<int>(v)); }
    static bool From(const Value& v, E* out)
    {
        int i = 0;
        if (!v.ToInt(&i))
        {
            return false;
        }
        *out = static_cast<E>(i);
        return true;
    }
};
template <typename T> struct ValueTraits<Ref<T>>
{
    static Value To(const Ref<T>& v) { return Value::ObjectRef(Ref<Object>(v.Get())); }
    static bool From(const Value& v, Ref<T>* out)
    {
        if (v.kind == Value::Kind::None)
        {
            *out = nullptr;
            return true;
        }
        if (v.kind != Value::Kind::Object)
        {
            return false;
        }
        Object* object = v.objectValue.Get();
        T* typed = dynamic_cast<T*>(object);
        if (object != nullptr && typed == nullptr)
        {
            return false;
        }
        *out = Ref<T>(typed);
        return true;
    }
};
template <typename T> struct ValueTraits<std::vector<T>>
{
    static Value To(const std::vector<T>& v)
    {
        std::vector<Value> list;
        list.reserve(v.size());
        for (const T& item : v)
        {
            list.push_back(ValueTraits<T>::To(item));
        }
        return Value::List(std::move(list));
    }
    static bool From(const Value& v, std::vector<T>* out)
    {
        if (v.kind != Value::Kind::List)
        {
            return false;
        }
        std::vector<T> result(v.listValue.size());
        for (size_t i = 0; i < result.size(); ++i)
        {
            if (!ValueTraits<T>::From(v.listValue[i], &result[i]))
            {
                return false;
            }
        }
        *out = std::move(result);
        return true;
    }
};
template <typename T, size_t N> struct ValueTraits<std::array<T, N>>
{
    static Value To(const std::array<T, N>& v)
    {
        std::vector<Value> list;
        for (const T& item : v)
        {
            list.push_back(ValueTraits<T>::To(item));
        }
        return Value::List(std::move(list));
    }
    static bool From(const Value& v, std::array<T, N>* out)
    {
        if (v.kind != Value::Kind::List || v.listValue.size() != N)
        {
            return false;
        }
        std::array<T, N> result{};
        for (size_t i = 0; i < N; ++i)
        {
            if (!ValueTraits<T>::From(v.listValue[i], &result[i]))
            {
                return false;
            }
        }
        *out = result;
        return true;
    }
};

// [SECTION] Tables

/// What an operation takes.
enum class ArgKind : uint8_t
{
    None,
    Bool,
    Int,
    Float,
    String,
    Object,
    Other,
};

template <typename A> constexpr ArgKind ArgKindOf()
{
    if constexpr (std::is_same_v<A, bool>)
    {
        return ArgKind::Bool;
    }
    else if constexpr (std::is_same_v<A, int> || std::is_enum_v<A>)
    {
        return ArgKind::Int;
    }
    else if constexpr (std::is_same_v<A, float>)
    {
        return ArgKind::Float;
    }
    else if constexpr (std::is_same_v<A, std::string>)
    {
        return ArgKind::String;
    }
    else
    {
        return ArgKind::Other;
    }
}

/// A public operation: no result, at most one argument.
struct OperationInfo
{
    std::string name;
    ArgKind arg = ArgKind::None;
    /// Calls it and writes its result (None for an operation without one); false (and no call) when the argument
    /// does not convert.
    std::function<bool(Object& self, const Value& arg, Value& result)> call;
};

/// A designer field or a static, read and written by name.
struct FieldInfo
{
    std::string name;
    bool isStatic = false;
    std::function<Value(const Object* self)> get;
    /// Writes it; false (and no change) when the value does not convert.
    std::function<bool(Object* self, const Value& value)> set;
};

/// The table of one class; bases are searched after the class itself.
class ClassInfo
{
  public:
    ClassInfo(std::string name, const ClassInfo* base);

    const std::string& GetName() const { return m_name; }
    const ClassInfo* GetBase() const { return m_base; }
    /// True when this class is `other` or derives from it.
    bool IsA(const ClassInfo& other) const;

    /// The operation with that name here or in a base; nullptr when none.
    const OperationInfo* FindOperation(std::string_view name) const;
    /// The field with that name here or in a base; nullptr when none.
    const FieldInfo* FindField(std::string_view name) const;
    const std::vector<OperationInfo>& GetOperations() const { return m_operations; }
    const std::vector<FieldInfo>& GetFields() const { return m_fields; }

  private:
    template <typename T> friend class ClassBuilder;

    std::vector<OperationInfo> m_operations;
    std::vector<FieldInfo> m_fields;
    std::string m_name;
    const ClassInfo* m_base;
};

/// Fills a ClassInfo for class T (used inside T::Describe).
template <typename T> class ClassBuilder
{
  public:
    explicit ClassBuilder(ClassInfo& info) : m_info(info) {}

    /// An operation without argument; a result, if it has one, is handed back as a Value.
    template <typename R> void Operation(std::string name, R (T::*fn)())
    {
        m_info.m_operations.push_back({std::move(name), ArgKind::None,
                                       [fn](Object& self, const Value&, Value& result)
                                       {
                                           Keep(result, [&] { return (static_cast<T&>(self).*fn)(); });
                                           return true;
                                       }});
    }

    /// A query without argument: its result is handed back as a Value.
    template <typename R> void Operation(std::string name, R (T::*fn)() const)
    {
        m_info.m_operations.push_back({std::move(name), ArgKind::None,
                                       [fn](Object& self, const Value&, Value& result)
                                       {
                                           Keep(result, [&] { return (static_cast<const T&>(self).*fn)(); });
                                           return true;
                                       }});
    }

    /// An operation with one argument (bool, int, float, std::string, enum, Ref<...>).
    template <typename R, typename A> void Operation(std::string name, R (T::*fn)(A))
    {
        using Arg = std::remove_cvref_t<A>;
        using Storage = std::conditional_t<std::is_same_v<Arg, std::string_view>, std::string, Arg>;
        m_info.m_operations.push_back({std::move(name), ArgKindOf<Storage>(),
                                       [fn](Object& self, const Value& v, Value& result)
                                       {
                                           Storage arg{};
                                           if (!ValueTraits<Storage>::From(v, &arg))
                                           {
                                               return false;
                                           }
                                           Keep(result, [&] { return (static_cast<T&>(self).*fn)(arg); });
                                           return true;
                                       }});
    }

    /// A designer field or member read and written by name.
    template <typename F> void Field(std::string name, F T::*member)
    {
        m_info.m_fields.push_back({std::move(name), false,
                                   [member](const Object* self)
                                   { return ValueTraits<F>::To(static_cast<const T*>(self)->*member); },
                                   [member](Object* self, const Value& v)
                                   {
                                       F value{};
                                       if (!ValueTraits<F>::From(v, &value))
                                       {
                                           return false;
                                       }
                                       static_cast<T*>(self)->*member = std::move(value);
                                       return true;
                                   }});
    }

    /// A process-wide static of the class.
    template <typename F> void Static(std::string name, F* variable)
    {
        m_info.m_fields.push_back({std::move(name), true,
                                   [variable](const Object*) { return ValueTraits<F>::To(*variable); },
                                   [variable](Object*, const Value& v)
                                   {
                                       F value{};
                                       if (!ValueTraits<F>::From(v, &value))
                                       {
                                           return false;
                                       }
                                       *variable = std::move(value);
                                       return true;
                                   }});
    }

  private:
    // Runs `call` and keeps what it returns, if anything.
    template <typename Call> static void Keep(Value& result, Call&& call)
    {
        using R = std::invoke_result_t<Call>;
        if constexpr (std::is_void_v<R>)
        {
            call();
            result = {};
        }
        else
        {
            result = ValueTraits<std::remove_cvref_t<R>>::To(call());
        }
    }

    ClassInfo& m_info;
};

/// Every class table built so far, by name (classes register on first use of StaticClass()).
class ClassRegistry
{
  public:
    static ClassRegistry& Instance();
    void Add(const ClassInfo& info);
    /// The class of that name; nullptr when it was never registered.
    const ClassInfo* Find(std::string_view name) const;
    const std::vector<const ClassInfo*>& All() const { return m_classes; }

  private:
    std::vector<const ClassInfo*> m_classes;
};

namespace detail
{
template <typename T, typename Base> const ClassInfo& BuildClassInfo(const char* name)
{
    static ClassInfo info(name, &Base::StaticClass());
    static const bool described = []
    {
        ClassBuilder<T> builder(info);
        T::Describe(builder);
        ClassRegistry::Instance().Add(info);
        return true;
    }();
    (void)described;
    return info;
}
} // namespace detail

} // namespace sf::core

/// Declares the class table of a script or component class; put it first in the class body.
#define SF_CLASS(Type, BaseType)                                                                                       \
  public:                                                                                                              \
    using Base = BaseType;                                                                                             \
    using Builder = ::sf::core::ClassBuilder<Type>;                                                                    \
    static const ::sf::core::ClassInfo& StaticClass();                                                                 \
    const ::sf::core::ClassInfo& GetClass() const override                                                             \
    {                                                                                                                  \
        return StaticClass();                                                                                          \
    }                                                                                                                  \
    static void Describe(Builder& c);                                                                                  \
                                                                                                                       \
  private:

/// Defines the class table declared with SF_CLASS; Type::Describe fills it.
#define SF_DEFINE_CLASS(Type)                                                                                          \
    const ::sf::core::ClassInfo& Type::StaticClass()                                                                   \
    {                                                                                                                  \
        return ::sf::core::detail::BuildClassInfo<Type, Type::Base>(#Type);                                            \
    }
