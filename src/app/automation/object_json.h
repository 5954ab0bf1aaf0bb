#pragma once
// How values read from the game appear in automation answers: numbers, booleans and strings as JSON, vectors
// and lists as arrays, and objects as {"path", "active"} (null path when empty), with "text" when the object
// is (or carries) a UI text.

#include <nlohmann/json.hpp>

namespace sf::core
{
struct Value;
class Object;
} // namespace sf::core

namespace sf::app
{

/// The answer fields for a value read by `get`: {"value": ...}, or path/active/text for an object.
nlohmann::json ValueToAnswer(const core::Value& value);

/// One value as JSON (objects as {"path", "active"[, "text"]}).
nlohmann::json ValueToJson(const core::Value& value);

} // namespace sf::app
