#pragma once
// Handle<Tag>: a generation-checked index into a Pool (bodies, voices, meshes, agents, ...). Two words;
// zero-initialised is null; it reads null (Pool::Get returns nullptr) once its entry is destroyed.

#include <cstdint>

namespace sf::core
{

/// A typed handle; `Tag` only tells the kinds apart.
template <typename Tag> struct Handle
{
    uint32_t index1 = 0;     ///< Slot index + 1; 0 is the null handle.
    uint32_t generation = 0; ///< Must match the slot's generation to resolve.

    /// False for the null handle (a non-null one may still be stale: ask its pool).
    explicit operator bool() const { return index1 != 0; }
    bool IsNull() const { return index1 == 0; }
    friend bool operator==(const Handle&, const Handle&) = default;
};

} // namespace sf::core
