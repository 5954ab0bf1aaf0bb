#include "props/animals_handler.h"

#include "props/level_prop_picks.h"

namespace sf::props
{

Animals_Handler* Animals_Handler::instance = nullptr;

SF_DEFINE_CLASS(Animals_Handler)

void Animals_Handler::Describe(Builder& /*c*/) {}

void Animals_Handler::Awake()
{
    instance = this;
}

void Animals_Handler::OnDestroy()
{
    // The static outlives the scene: it must not point at a destroyed object.
    if (instance == this)
    {
        instance = nullptr;
    }
}

std::optional<int> Animals_Handler::EntryFor(bool preMode) const
{
    return AnimalEntry(preMode, currentLevel);
}

} // namespace sf::props
