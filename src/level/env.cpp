/*
 * Separates drawing a start index from moving the player there. Start calls Choose itself, so a
 * scene that needs the index earlier can call Choose first and read position; Start then places
 * the player by that same draw.
 */
#include "level/env.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"

namespace sf::level
{

const std::array<core::Vec3, kStartPositionCount>& CityStartPositions()
{
    static const std::array<core::Vec3, kStartPositionCount> positions = {
        core::Vec3(0.0f, 0.05f, 0.0f), core::Vec3(-168.0f, 0.05f, 224.0f), core::Vec3(280.0f, 0.05f, -112.0f),
        core::Vec3(-336.0f, 0.05f, -280.0f), core::Vec3(448.0f, 0.05f, 336.0f)};
    return positions;
}

SF_DEFINE_CLASS(env)

void env::Describe(Builder& c)
{
    c.Field("PlayerPositions", &env::PlayerPositions);
    c.Field("position", &env::position);
    c.Field("Player", &env::Player);
    c.Operation("Choose", &env::Choose);
}

void env::Choose()
{
    // A second draw could move the player away from a layout already built round the first.
    if (m_chosen)
    {
        return;
    }
    m_chosen = true;
    // The upper bound is exclusive, giving 0 to 4.
    position = GetRandom().Range(0, kStartPositionCount);
}

void env::Start()
{
    Choose();
    const auto entry = static_cast<size_t>(position);
    // A scene with fewer positions than five leaves the player where it stands.
    if (Player && entry < PlayerPositions.size() && PlayerPositions[entry])
    {
        Player->GetTransform().SetPosition(PlayerPositions[entry]->GetTransform().GetPosition());
    }
}

} // namespace sf::level
