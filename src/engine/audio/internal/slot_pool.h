#pragma once
// A fixed-capacity pool of T addressed by generation-checked handles. Storage is reserved up front, so entries never
// move while the pool lives. Not thread-safe: the Mixer guards its pools with its own lock.

#include "engine/audio/audio_handle.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace sf::audio::detail
{

template <typename T, typename Tag>
class SlotPool
{
public:
    explicit SlotPool(uint32_t capacity) : m_capacity(capacity) { m_slots.reserve(capacity); }

    /// Stores the value; returns a null handle when the pool is full.
    [[nodiscard]] Handle<Tag> Create(T value)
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
        return {index + 1, slot.generation};
    }

    /// The entry, or nullptr when the handle is null, stale or destroyed.
    T* Get(Handle<Tag> handle)
    {
        Slot* slot = Find(handle);
        return slot != nullptr ? &*slot->value : nullptr;
    }
    const T* Get(Handle<Tag> handle) const
    {
        const Slot* slot = Find(handle);
        return slot != nullptr ? &*slot->value : nullptr;
    }

    /// Frees the entry; returns false (doing nothing) for a null or stale handle.
    bool Destroy(Handle<Tag> handle)
    {
        Slot* found = Find(handle);
        if (found == nullptr)
        {
            return false;
        }
        Slot& slot = *found;
        slot.value.reset();
        --m_size;
        // A slot whose generation would wrap is retired, so an old handle can never match a new entry.
        if (slot.generation == std::numeric_limits<uint32_t>::max())
        {
            return true;
        }
        ++slot.generation;
        m_free.push_back(handle.index1 - 1);
        return true;
    }

    /// Calls fn(handle, value) for every live entry, in slot order. fn may destroy the entry it is given.
    template <typename Fn>
    void ForEach(Fn&& fn)
    {
        ForEachIn(*this, fn);
    }
    template <typename Fn>
    void ForEach(Fn&& fn) const
    {
        ForEachIn(*this, fn);
    }

    /// Live entries.
    uint32_t Size() const { return m_size; }
    /// Most entries the pool can hold.
    uint32_t Capacity() const { return m_capacity; }

private:
    struct Slot
    {
        std::optional<T> value;
        uint32_t generation = 1;
    };

    template <typename Self>
    static auto FindIn(Self& self, Handle<Tag> handle) -> decltype(&self.m_slots[0])
    {
        if (handle.index1 == 0 || handle.index1 > self.m_slots.size())
        {
            return nullptr;
        }
        auto* slot = &self.m_slots[handle.index1 - 1];
        return slot->generation == handle.generation && slot->value ? slot : nullptr;
    }
    template <typename Self, typename Fn>
    static void ForEachIn(Self& self, Fn& fn)
    {
        for (uint32_t i = 0; i < self.m_slots.size(); ++i)
        {
            if (self.m_slots[i].value)
            {
                fn(Handle<Tag>{i + 1, self.m_slots[i].generation}, *self.m_slots[i].value);
            }
        }
    }
    Slot* Find(Handle<Tag> handle) { return FindIn(*this, handle); }
    const Slot* Find(Handle<Tag> handle) const { return FindIn(*this, handle); }

    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
    uint32_t m_capacity = 0;
    uint32_t m_size = 0;
};

}  // namespace sf::audio::detail
