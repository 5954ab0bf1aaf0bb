/*
 * Converts engine values to JSON by a switch on their kind, recursing for lists. Object references
 * go through one helper that describes the game object behind them, whether the reference is to
 * that object or to a component on it. ValueToAnswer only decides whether the result needs a
 * "value" wrapper.
 */
#include "app/automation/object_json.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/value.h"
#include "engine/ui/text.h"

namespace sf::app
{
namespace
{

using nlohmann::json;

// A text element is a ui::Text, on the object itself or as the component referred to.
const ui::Text* TextElementOf(const core::Object* object)
{
    // A null object fails both casts and ends in the null return, so callers need no check of
    // their own.
    if (const auto* text = dynamic_cast<const ui::Text*>(object))
    {
        return text;
    }
    if (const auto* gameObject = dynamic_cast<const core::GameObject*>(object))
    {
        return gameObject->GetComponent<ui::Text>();
    }
    return nullptr;
}

json ObjectToJson(const core::Object* object)
{
    json out = json::object();
    const core::GameObject* gameObject = dynamic_cast<const core::GameObject*>(object);
    if (const auto* component = dynamic_cast<const core::Component*>(object))
    {
        gameObject = &component->GetGameObject();
    }
    // Covers an empty reference as well as an object that is neither a game object nor a
    // component; both become {"path":null,"active":false}.
    if (gameObject == nullptr)
    {
        out["path"] = nullptr;
        out["active"] = false;
        return out;
    }
    out["path"] = gameObject->GetPath();
    out["active"] = gameObject->IsActiveInHierarchy();
    // Passes the original reference, not gameObject, so a non-text component gets no "text" even
    // when a text sits beside it.
    if (const ui::Text* text = TextElementOf(object))
    {
        out["text"] = text->GetText();
    }
    return out;
}

} // namespace

json ValueToJson(const core::Value& value)
{
    switch (value.kind)
    {
    case core::Value::Kind::None:
        return nullptr;
    case core::Value::Kind::Bool:
        return value.boolValue;
    case core::Value::Kind::Int:
        return value.intValue;
    case core::Value::Kind::Float:
        return value.floatValue;
    case core::Value::Kind::String:
        return value.stringValue;
    case core::Value::Kind::Vector:
        return json::array({value.vectorValue.x, value.vectorValue.y, value.vectorValue.z});
    case core::Value::Kind::Object:
        return ObjectToJson(value.objectValue.Get());
    case core::Value::Kind::List:
    {
        json list = json::array();
        for (const core::Value& item : value.listValue)
        {
            // Objects inside a list keep their path and active fields, and nested lists become
            // nested arrays.
            list.push_back(ValueToJson(item));
        }
        return list;
    }
    }
    return nullptr;
}

json ValueToAnswer(const core::Value& value)
{
    // An object's fields go at the top level of the answer, while an integer 5 becomes
    // {"value":5}.
    if (value.kind == core::Value::Kind::Object)
    {
        return ObjectToJson(value.objectValue.Get());
    }
    json out = json::object();
    out["value"] = ValueToJson(value);
    return out;
}

} // namespace sf::app
