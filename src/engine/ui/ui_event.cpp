/*
 * Fires the calls attached to a UI event and turns bindings into text. UiEvent::Invoke passes each
 * binding to InvokeBinding, which splits the operation into class and operation names, finds a
 * matching component on the target and hands the call to the engine. Names are looked up again on
 * every call, so components may come and go between clicks. ValueToText gives the argument's text
 * for ToString, which the log lines also use.
 */
#include "engine/ui/ui_event.h"

#include "engine/core/class_info.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

#include <fmt/format.h>

namespace sf::ui
{
namespace
{

/// The first component of `object` whose class is `className` or derives from it.
core::Component* FindComponentOfClass(const core::GameObject& object, std::string_view className)
{
    for (const std::unique_ptr<core::Component>& component : object.GetAllComponents())
    {
        // Walks from the component's own class up through its bases. Component order decides
        // between candidates, so an earlier derived component wins over a later one of exactly the
        // named class.
        for (const core::ClassInfo* info = &component->GetClass(); info != nullptr; info = info->GetBase())
        {
            if (info->GetName() == className)
            {
                return component.get();
            }
        }
    }
    return nullptr;
}

void LogUnresolved(const Binding& binding, std::string_view reason)
{
    Log(LogLevel::Debug, "ui.binding-unresolved", "button binding {} not called: {}", binding.ToString(), reason);
}

} // namespace

std::string_view Binding::ClassName() const
{
    // Splits at the last dot, as OperationName does, so "A.B.Run" gives "A.B" and "Run". The
    // result views into the operation string and must not outlive it or a change to it.
    const size_t dot = operation.rfind('.');
    return dot == std::string::npos ? std::string_view() : std::string_view(operation).substr(0, dot);
}

std::string_view Binding::OperationName() const
{
    const size_t dot = operation.rfind('.');
    return dot == std::string::npos ? std::string_view(operation) : std::string_view(operation).substr(dot + 1);
}

std::string ValueToText(const core::Value& value)
{
    switch (value.kind)
    {
    case core::Value::Kind::None:
        return {};
    case core::Value::Kind::Bool:
        return value.boolValue ? "true" : "false";
    case core::Value::Kind::Int:
        return std::to_string(value.intValue);
    case core::Value::Kind::Float:
        return fmt::format("{}", value.floatValue);
    case core::Value::Kind::String:
        return value.stringValue;
    case core::Value::Kind::Vector:
        return fmt::format("{} {} {}", value.vectorValue.x, value.vectorValue.y, value.vectorValue.z);
    case core::Value::Kind::Object:
    {
        const core::Object* object = value.objectValue.Get();
        if (const auto* go = dynamic_cast<const core::GameObject*>(object))
        {
            return go->GetPath();
        }
        // A component is written as its owner's path, so the text does not tell which component
        // was meant. A null reference fails both casts and ends as "null".
        if (const auto* component = dynamic_cast<const core::Component*>(object))
        {
            return component->GetGameObject().GetPath();
        }
        return "null";
    }
    case core::Value::Kind::List:
        return fmt::format("[{} values]", value.listValue.size());
    }
    return {};
}

std::string Binding::ToString() const
{
    const std::string arg = ValueToText(argument);
    // Only a missing argument yields the bare operation. An empty string argument also has empty
    // text, but keeps the separating space after the operation.
    return arg.empty() && argument.IsNone() ? operation : operation + " " + arg;
}

bool InvokeBinding(const Binding& binding)
{
    core::GameObject* target = binding.target.Get();
    if (target == nullptr)
    {
        LogUnresolved(binding, "its target object is gone");
        return false;
    }
    const std::string_view className = binding.ClassName();
    // SetActive acts on the object itself, which the component search below does not consider, so
    // it has to be handled first.
    if (className == "GameObject" && binding.OperationName() == "SetActive")
    {
        bool active = false;
        if (!binding.argument.ToBool(&active))
        {
            LogUnresolved(binding, "SetActive takes true or false");
            return false;
        }
        target->SetActive(active);
        return true;
    }
    core::Component* component = FindComponentOfClass(*target, className);
    if (component == nullptr)
    {
        LogUnresolved(binding, fmt::format("{} has no {} component", target->GetPath(), className));
        return false;
    }
    return core::Engine::CallOperation(*component, binding.OperationName(), binding.argument);
}

void UiEvent::Invoke() const
{
    // Copies: a binding may change this event (a script adding listeners to the button it was clicked from).
    const std::vector<Binding> bindings = m_bindings;
    const std::vector<std::function<void()>> listeners = m_listeners;
    for (const Binding& binding : bindings)
    {
        // The result is ignored, so a binding that cannot be resolved does not keep the later
        // bindings and listeners from running.
        InvokeBinding(binding);
    }
    for (const std::function<void()>& listener : listeners)
    {
        listener();
    }
}

} // namespace sf::ui
