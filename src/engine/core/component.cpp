/*
 * Forwards lookups to the owning GameObject, which must be set first, and passes changes of the
 * enabled flag on to the engine.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace sf::core
{

const ClassInfo& Component::StaticClass()
{
    static const ClassInfo info("Component", nullptr);
    return info;
}

Transform& Component::GetTransform() const
{
    return m_gameObject->GetTransform();
}

Engine& Component::GetEngine() const
{
    return m_gameObject->GetEngine();
}

void Component::SetEnabled(bool enabled)
{
    if (m_enabled == enabled)
    {
        return;
    }
    m_enabled = enabled;
    // The flag is already stored here, so a switch before waking is remembered without calling the
    // engine.
    if (!m_awoken || m_destroyRequested)
    {
        return;
    }
    Engine& engine = GetEngine();
    if (enabled && m_gameObject->IsActiveInHierarchy())
    {
        engine.MakeLive(*this);
    }
    else if (!enabled)
    {
        engine.MakeDormant(*this);
    }
}

} // namespace sf::core
