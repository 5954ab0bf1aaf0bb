/*
 * Registers the static developer switch so it can be set by name.
 */
#include "state/developer_options.h"

namespace sf::state
{

SF_DEFINE_CLASS(DeveloperOptions)

void DeveloperOptions::Describe(Builder& c)
{
    c.Static("enabled", &DeveloperOptions::enabled);
}

} // namespace sf::state
