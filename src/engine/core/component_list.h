#pragma once
// ComponentList<T>: the live components a module steps or draws (renderers, animators, sources, canvases,
// bodies, agents). It holds Refs, so an entry destroyed without a Remove reads null and is skipped. Add
// and Remove are safe while the list is being walked: Remove clears the entry in place, Add appends
// behind the walk's end, so a walk visits exactly the entries that were live when it began and are still
// live when it reaches them. The owning module calls Compact once a frame (its EndFrame) to drop the
// cleared entries. Order of joining is kept; joining and leaving take constant time (a city joins thousands of
// colliders as it loads). Main thread only.

#include "engine/core/ref.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace sf::core
{

/// An ordered list of live components, safe to change while it is walked.
template <typename T> class ComponentList
{
  public:
    /// Walks the entries present when the walk began, skipping those that have gone since.
    class Iterator
    {
      public:
        T& operator*() const { return *m_list->m_entries[m_index].ref.Get(); }
        T* operator->() const { return m_list->m_entries[m_index].ref.Get(); }
        Iterator& operator++()
        {
            ++m_index;
            SkipGone();
            return *this;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_index == b.m_index; }

      private:
        friend class ComponentList;

        Iterator(const ComponentList* list, size_t index, size_t end) : m_list(list), m_index(index), m_end(end)
        {
            SkipGone();
        }
        // A Compact during the walk can only shorten the list, so the end is clamped to its size as well.
        void SkipGone()
        {
            const size_t end = std::min(m_end, m_list->m_entries.size());
            while (m_index < end && !m_list->m_entries[m_index].ref)
            {
                ++m_index;
            }
            if (m_index >= end)
            {
                m_index = m_end;
            }
        }

        const ComponentList* m_list;
        size_t m_index;
        size_t m_end;
    };

    /// Adds `item` at the end; false (doing nothing) when it is already in the list.
    bool Add(T& item)
    {
        if (Contains(item))
        {
            return false;
        }
        m_slots[&item] = m_entries.size();
        m_entries.push_back({Ref<T>(&item), &item});
        return true;
    }

    /// Takes `item` out; false when it was not in the list. Safe during a walk (the entry is cleared in place).
    bool Remove(const T& item)
    {
        const size_t index = IndexOf(item);
        if (index == kAbsent)
        {
            return false;
        }
        m_entries[index].ref = nullptr;
        m_slots.erase(&item);
        return true;
    }

    bool Contains(const T& item) const { return IndexOf(item) != kAbsent; }

    /// Live entries (walks the list: meant for tests and the overlay, not for every frame).
    size_t Count() const
    {
        return static_cast<size_t>(
            std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& entry) { return bool(entry.ref); }));
    }
    bool IsEmpty() const { return Count() == 0; }

    /// Drops cleared and destroyed entries. Call it where no walk is running: the module's EndFrame. Only the
    /// entries behind the first gap move, and only their slots are rewritten.
    void Compact()
    {
        const auto firstGap =
            std::find_if(m_entries.begin(), m_entries.end(), [](const Entry& entry) { return !entry.ref; });
        size_t kept = static_cast<size_t>(firstGap - m_entries.begin());
        for (size_t i = kept; i < m_entries.size(); ++i)
        {
            Entry& entry = m_entries[i];
            if (!entry.ref)
            {
                // Destroyed without a Remove: its slot still names this place.
                const auto slot = m_slots.find(entry.address);
                if (slot != m_slots.end() && slot->second == i)
                {
                    m_slots.erase(slot);
                }
                continue;
            }
            m_slots[entry.address] = kept;
            m_entries[kept++] = std::move(entry);
        }
        m_entries.resize(kept);
    }

    /// Empties the list.
    void Clear()
    {
        m_entries.clear();
        m_slots.clear();
    }

    Iterator begin() const { return Iterator(this, 0, m_entries.size()); }
    Iterator end() const { return Iterator(this, m_entries.size(), m_entries.size()); }

  private:
    static constexpr size_t kAbsent = SIZE_MAX;

    // An entry destroyed without a Remove keeps its slot until the next Compact, and a new item may take its address
    // meanwhile: a slot counts only while its entry still holds the item.
    size_t IndexOf(const T& item) const
    {
        const auto found = m_slots.find(&item);
        return found != m_slots.end() && m_entries[found->second].ref.Get() == &item ? found->second : kAbsent;
    }

    struct Entry
    {
        Ref<T> ref;
        const T* address; ///< The item's address, kept for its slot once the Ref reads null.
    };

    std::vector<Entry> m_entries;
    std::unordered_map<const T*, size_t> m_slots; ///< Where each item added and not removed stands in m_entries.
};

} // namespace sf::core
