/*
 * Finds classes, operations and fields by name in linear scans; member lookups walk from a class
 * up through its bases, so the nearest declaration wins.
 */
#include "engine/core/class_info.h"

namespace sf::core
{

ClassInfo::ClassInfo(std::string name, const ClassInfo* base) : m_name(std::move(name)), m_base(base) {}

bool ClassInfo::IsA(const ClassInfo& other) const
{
    for (const ClassInfo* c = this; c != nullptr; c = c->m_base)
    {
        // Tables are compared by address, so two classes sharing a name stay distinct.
        if (c == &other)
        {
            return true;
        }
    }
    return false;
}

const OperationInfo* ClassInfo::FindOperation(std::string_view name) const
{
    for (const ClassInfo* c = this; c != nullptr; c = c->m_base)
    {
        for (const OperationInfo& op : c->m_operations)
        {
            if (op.name == name)
            {
                // This points into the table's vector, so adding operations later may invalidate
                // it.
                return &op;
            }
        }
    }
    return nullptr;
}

const FieldInfo* ClassInfo::FindField(std::string_view name) const
{
    for (const ClassInfo* c = this; c != nullptr; c = c->m_base)
    {
        for (const FieldInfo& field : c->m_fields)
        {
            if (field.name == name)
            {
                return &field;
            }
        }
    }
    return nullptr;
}

ClassRegistry& ClassRegistry::Instance()
{
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::Add(const ClassInfo& info)
{
    // Only the address is kept, so the table must outlive its use here; BuildClassInfo passes a
    // function-local static.
    m_classes.push_back(&info);
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const
{
    for (const ClassInfo* info : m_classes)
    {
        // With duplicate names, the earliest registered class is returned.
        if (info->GetName() == name)
        {
            return info;
        }
    }
    return nullptr;
}

} // namespace sf::core
