#pragma once
// A pool of T addressed by Handle<Tag>: handles of destroyed entries read null, freed slots are reused with a new
// generation, and a slot whose generation would wrap is retired for good. Not thread-safe.

#include "engine/render/handle.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace sf::render::detail
{

template <typename T, typename Tag>
class SlotPool
{
public:
    using HandleType = Handle<Tag>;

    explicit SlotPool(uint32_t capacity) : m_capacity(capacity) {}

    /// Stores value; returns a null handle when the pool is full.
    [[nodiscard]] HandleType Create(T value)
    {
        uint32_t index = 0;
        if (!m_free.empty())
        {
            index = m_free.back();
            m_free.pop_back();
        }
        else if (m_slots.size() < m_capacity)
        {
            index = static_cast<uint32_t>(m_slots.size());
            m_slots.emplace_back();
        }
        else
        {
            return {};
        }
        Slot& slot = m_slots[index];
        slot.value.emplace(std::move(value));
        ++m_size;
        return {.index1 = index + 1, .generation = slot.generation};
    }

    /// The entry, or nullptr for a null, stale or destroyed handle.
    T* Get(HandleType h)
    {
        if (h.index1 == 0 || h.index1 > m_slots.size())
        {
            return nullptr;
        }
        Slot& slot = m_slots[h.index1 - 1];
        return (slot.value && slot.generation == h.generation) ? &*slot.value : nullptr;
    }
    const T* Get(HandleType h) const { return const_cast<SlotPool*>(this)->Get(h); }

    bool IsValid(HandleType h) const { return Get(h) != nullptr; }

    /// Frees the entry; false (and nothing happens) for a stale or null handle.
    bool Destroy(HandleType h)
    {
        if (Get(h) == nullptr)
        {
            return false;
        }
        Slot& slot = m_slots[h.index1 - 1];
        slot.value.reset();
        --m_size;
        if (slot.generation == std::numeric_limits<uint32_t>::max())
        {
            return true;  // retired: never reused with an old generation
        }
        ++slot.generation;
        m_free.push_back(h.index1 - 1);
        return true;
    }

    uint32_t Size() const { return m_size; }
    uint32_t Capacity() const { return m_capacity; }

    /// Calls fn(handle, value) for every live entry.
    template <typename Fn>
    void ForEach(Fn&& fn) const
    {
        for (uint32_t i = 0; i < m_slots.size(); ++i)
        {
            if (m_slots[i].value)
            {
                fn(HandleType{.index1 = i + 1, .generation = m_slots[i].generation}, *m_slots[i].value);
            }
        }
    }

private:
    struct Slot
    {
        std::optional<T> value;
        uint32_t generation = 1;
    };
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
    uint32_t m_capacity;
    uint32_t m_size = 0;
};

}  // namespace sf::render::detail
