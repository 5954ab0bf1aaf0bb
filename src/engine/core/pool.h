#pragma once
// Pool<T, Tag>: fixed-capacity storage addressed by Handle<Tag>. Create returns a null handle when the
// pool is full (logged once as "pool.full" with the pool's name and size); Get returns nullptr for a null,
// stale or destroyed handle; Destroy of a stale handle does nothing and returns false. A slot whose
// generation would wrap is retired. Entries never move: a pointer from Get stays valid until that entry
// is destroyed (or the pool with it), however many entries are created meanwhile. Keep pointers no longer
// than the current call all the same; what lives across frames keeps the handle, which reads null once its
// entry is gone.

#include "engine/core/handle.h"
#include "engine/core/log.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace sf::core
{

/// Pooled T values addressed by handles.
template <typename T, typename Tag> class Pool
{
  public:
    using HandleType = Handle<Tag>;

    /// A pool of at most `capacity` entries; `name` appears in the full-pool message.
    explicit Pool(uint32_t capacity, std::string name = "pool") : m_capacity(capacity), m_name(std::move(name)) {}

    /// Stores a value; the null handle when the pool is full.
    template <typename... Args> [[nodiscard]] HandleType Create(Args&&... args)
    {
        uint32_t index;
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
            if (!m_reportedFull)
            {
                m_reportedFull = true;
                Log(LogLevel::Warning, "pool.full", "pool \"{}\" is full ({} entries); raise its size in its Desc",
                    m_name, m_capacity);
            }
            return {};
        }
        Slot& slot = m_slots[index];
        slot.value.emplace(std::forward<Args>(args)...);
        ++m_size;
        return {index + 1, slot.generation};
    }

    /// The value, or nullptr for a null, stale or destroyed handle.
    T* Get(HandleType handle)
    {
        Slot* slot = Resolve(handle);
        return slot != nullptr ? &*slot->value : nullptr;
    }
    const T* Get(HandleType handle) const { return const_cast<Pool*>(this)->Get(handle); }

    bool IsValid(HandleType handle) const { return const_cast<Pool*>(this)->Resolve(handle) != nullptr; }

    /// Removes the value; false (doing nothing) for a null or stale handle.
    bool Destroy(HandleType handle)
    {
        Slot* slot = Resolve(handle);
        if (slot == nullptr)
        {
            return false;
        }
        slot->value.reset();
        --m_size;
        if (slot->generation == UINT32_MAX)
        {
            return true; // retired: never handed out again with an old generation
        }
        ++slot->generation;
        m_free.push_back(handle.index1 - 1);
        return true;
    }

    /// Live entries.
    uint32_t Size() const { return m_size; }
    uint32_t Capacity() const { return m_capacity; }

    /// Calls fn(handle, value) for every live entry.
    template <typename Fn> void ForEach(Fn&& fn) { ForEachIn(*this, fn); }
    template <typename Fn> void ForEach(Fn&& fn) const { ForEachIn(*this, fn); }

  private:
    // One loop for both constnesses: `self` is the pool, const or not, and so are the values handed to fn.
    template <typename Self, typename Fn> static void ForEachIn(Self& self, Fn& fn)
    {
        for (uint32_t i = 0; i < self.m_slots.size(); ++i)
        {
            if (self.m_slots[i].value)
            {
                fn(HandleType{i + 1, self.m_slots[i].generation}, *self.m_slots[i].value);
            }
        }
    }

    struct Slot
    {
        std::optional<T> value;
        uint32_t generation = 1;
    };

    Slot* Resolve(HandleType handle)
    {
        if (handle.index1 == 0 || handle.index1 > m_slots.size())
        {
            return nullptr;
        }
        Slot& slot = m_slots[handle.index1 - 1];
        return slot.value && slot.generation == handle.generation ? &slot : nullptr;
    }

    // A deque grows in blocks and never moves what it holds, so pointers from Get survive later Creates.
    std::deque<Slot> m_slots;
    std::vector<uint32_t> m_free;
    uint32_t m_capacity;
    uint32_t m_size = 0;
    std::string m_name;
    bool m_reportedFull = false;
};

} // namespace sf::core
