#pragma once
// Value: what flows through the class tables — an operation's one argument, a field read or written
// by name (delayed calls, button bindings, animation events, messages, automation).

#include "engine/core/math.h"
#include "engine/core/ref.h"

#include <string>
#include <vector>

namespace sf::core
{

/// A dynamically typed value.
struct Value
{
    enum class Kind : uint8_t
    {
        None,
        Bool,
        Int,
        Float,
        String,
        Vector,
        Object,
        List,
    };

    Kind kind = Kind::None;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
    Vec3 vectorValue{0.0f};
    Ref<Object> objectValue;
    std::vector<Value> listValue;

    static Value Bool(bool v);
    static Value Int(int v);
    static Value Float(float v);
    static Value String(std::string v);
    static Value Vector(Vec3 v);
    static Value ObjectRef(Ref<Object> v);
    static Value List(std::vector<Value> v);

    bool IsNone() const { return kind == Kind::None; }
    /// Numeric reads accept Bool, Int and Float; false when the value is not a number.
    bool ToFloat(float* out) const;
    bool ToInt(int* out) const;
    bool ToBool(bool* out) const;
};

} // namespace sf::core
