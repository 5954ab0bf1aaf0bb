#include "engine/core/object.h"

#include <memory>
#include <vector>

namespace sf::core
{
namespace
{

// The object table: chunks of slots that never move, so Refs can point straight at them.
class ObjectTable
{
  public:
    detail::ObjectSlot* Allocate(Object* object, uint32_t* outIndex)
    {
        if (m_freeHead == 0)
        {
            Grow();
        }
        const uint32_t index = m_freeHead - 1;
        detail::ObjectSlot* slot = SlotAt(index);
        m_freeHead = slot->nextFree;
        slot->object = object;
        *outIndex = index;
        ++m_live;
        return slot;
    }

    void Release(detail::ObjectSlot* slot, uint32_t index)
    {
        slot->object = nullptr;
        --m_live;
        // A slot whose generation would wrap is retired, so an old handle can never match again.
        if (slot->generation == UINT32_MAX)
        {
            return;
        }
        ++slot->generation;
        slot->nextFree = m_freeHead;
        m_freeHead = index + 1;
    }

    int Live() const { return m_live; }

  private:
    static constexpr size_t kChunkSize = 4096;

    detail::ObjectSlot* SlotAt(uint32_t index) { return &m_chunks[index / kChunkSize][index % kChunkSize]; }

    void Grow()
    {
        const auto first = static_cast<uint32_t>(m_chunks.size() * kChunkSize);
        m_chunks.push_back(std::make_unique<detail::ObjectSlot[]>(kChunkSize));
        // Thread the new slots onto the free list in increasing order.
        for (uint32_t i = kChunkSize; i-- > 0;)
        {
            m_chunks.back()[i].nextFree = m_freeHead;
            m_freeHead = first + i + 1;
        }
    }

    std::vector<std::unique_ptr<detail::ObjectSlot[]>> m_chunks;
    uint32_t m_freeHead = 0; // index + 1 of the first free slot; 0 when none
    int m_live = 0;
};

ObjectTable& Table()
{
    static ObjectTable table;
    return table;
}

} // namespace

Object::Object() : m_slot(Table().Allocate(this, &m_index)), m_generation(m_slot->generation) {}

Object::~Object()
{
    Table().Release(m_slot, m_index);
}

uint32_t Object::GetInstanceId() const
{
    return m_index + 1;
}

int LiveObjectCount()
{
    return Table().Live();
}

} // namespace sf::core
