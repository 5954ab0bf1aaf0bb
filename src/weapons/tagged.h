#pragma once
// The well-known controller objects are found by tag; this reads the script a caller wants off one of them.

#include "engine/core/game_object.h"
#include "engine/core/script.h"

#include <string_view>

namespace sf::weapons
{

/// The T on the first active object tagged `tag`; nullptr when there is no such object or it carries no T.
template <typename T> T* FindOnTagged(const core::Script& finder, std::string_view tag)
{
    core::GameObject* object = finder.FindWithTag(tag);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

} // namespace sf::weapons
