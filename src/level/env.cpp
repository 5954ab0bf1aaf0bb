#include "level/env.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"

namespace sf::level
{

SF_DEFINE_CLASS(env)

void env::Describe(Builder& c)
{
    c.Field("PlayerPositions", &env::PlayerPositions);
    c.Field("position", &env::position);
    c.Field("Player", &env::Player);
}

void env::Start()
{
    position = GetRandom().Range(0, kStartPositionCount);
    const auto entry = static_cast<size_t>(position);
    // A scene with fewer positions than five leaves the player where it stands.
    if (Player && entry < PlayerPositions.size() && PlayerPositions[entry])
    {
        Player->GetTransform().SetPosition(PlayerPositions[entry]->GetTransform().GetPosition());
    }
}

} // namespace sf::level
