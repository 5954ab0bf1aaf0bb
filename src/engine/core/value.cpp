/*
 * Builds dynamically typed values and reads them back as plain numbers or flags. A factory sets
 * the kind tag and the one field that goes with it, leaving the others at their defaults, so the
 * tag alone tells which field is meaningful. The conversions switch on that tag, write through the
 * caller's pointer and return whether the value could be read that way. On false the output is not
 * written, so a caller may preset a fallback.
 */
#include "engine/core/value.h"

#include <cmath>
#include <limits>

namespace sf::core
{

Value Value::Bool(bool v)
{
    Value value;
    value.kind = Kind::Bool;
    value.boolValue = v;
    return value;
}

Value Value::Int(int v)
{
    Value value;
    value.kind = Kind::Int;
    value.intValue = v;
    return value;
}

Value Value::Float(float v)
{
    Value value;
    value.kind = Kind::Float;
    value.floatValue = v;
    return value;
}

// Taken by value and then moved, so a caller passing a temporary pays for no copy of the text.
Value Value::String(std::string v)
{
    Value value;
    value.kind = Kind::String;
    value.stringValue = std::move(v);
    return value;
}

Value Value::Vector(Vec3 v)
{
    Value value;
    value.kind = Kind::Vector;
    value.vectorValue = v;
    return value;
}

Value Value::ObjectRef(Ref<Object> v)
{
    Value value;
    value.kind = Kind::Object;
    value.objectValue = v;
    return value;
}

Value Value::List(std::vector<Value> v)
{
    Value value;
    value.kind = Kind::List;
    value.listValue = std::move(v);
    return value;
}

bool Value::ToFloat(float* out) const
{
    switch (kind)
    {
    case Kind::Bool:
        *out = boolValue ? 1.0f : 0.0f;
        return true;
    // Integers beyond 2^24 in magnitude may round: 16777217 reads back as 16777216.
    case Kind::Int:
        *out = static_cast<float>(intValue);
        return true;
    case Kind::Float:
        *out = floatValue;
        return true;
    default:
        return false;
    }
}

bool Value::ToInt(int* out) const
{
    switch (kind)
    {
    case Kind::Bool:
        *out = boolValue ? 1 : 0;
        return true;
    case Kind::Int:
        *out = intValue;
        return true;
    case Kind::Float:
        // Only whole numbers in range convert; 2.5 is not an int.
        if (std::isfinite(floatValue) && floatValue == std::trunc(floatValue) &&
            std::fabs(floatValue) <= static_cast<float>(std::numeric_limits<int>::max() / 2))
        {
            *out = static_cast<int>(floatValue);
            return true;
        }
        // Reached for fractions, NaN, infinities and magnitudes above 2^30, which keeps the cast
        // above within int: 3.0 gives 3, while 3e9 is refused.
        return false;
    default:
        return false;
    }
}

bool Value::ToBool(bool* out) const
{
    switch (kind)
    {
    case Kind::Bool:
        *out = boolValue;
        return true;
    case Kind::Int:
        *out = intValue != 0;
        return true;
    default:
        return false;
    }
}

} // namespace sf::core
