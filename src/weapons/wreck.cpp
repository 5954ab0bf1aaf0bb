/*
 * Picks a wreck kind from the level number and scatters a wreck copy. BreakApart first gathers the
 * whole hierarchy through CollectParts, then frees, pushes and times out each part.
 */
#include "weapons/wreck.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/script.h"
#include "engine/physics/rigidbody.h"

#include <vector>

namespace sf::weapons
{
namespace
{

// Parents come before their children. The list must be complete before anything is detached, since
// detaching changes the child lists walked here.
void CollectParts(core::GameObject& object, std::vector<core::GameObject*>& parts)
{
    parts.push_back(&object);
    for (core::Transform* child : object.GetTransform().GetChildren())
    {
        CollectParts(child->GetGameObject(), parts);
    }
}

} // namespace

std::optional<Wreck> EnemyWreckForLevel(int levelIndex)
{
    if (levelIndex < 0 || levelIndex > 19)
    {
        return std::nullopt;
    }
    if (levelIndex >= 15)
    {
        return Wreck::Robot;
    }
    // Levels 5 to 9 give Tank; 0 to 4 and 10 to 14 give Crocodile.
    return levelIndex >= 5 && levelIndex <= 9 ? Wreck::Tank : Wreck::Crocodile;
}

void BreakApart(const core::Script& owner, core::GameObject& wreck, float spread)
{
    std::vector<core::GameObject*> parts;
    CollectParts(wreck, parts);
    core::Random& random = owner.GetRandom();
    for (core::GameObject* part : parts)
    {
        part->GetTransform().SetParent(nullptr);
        auto* body = part->GetComponent<physics::Rigidbody>();
        if (body == nullptr)
        {
            body = part->AddComponent<physics::Rigidbody>();
        }
        // Separate statements fix the order of the random draws; as constructor arguments their
        // order would be unspecified.
        const float x = random.Range(-spread, spread);
        const float y = random.Range(0.0f, spread);
        const float z = random.Range(-spread, spread);
        body->AddForce(core::Vec3(x, y, z), physics::ForceMode::Impulse);
        owner.Destroy(*part, kWreckPieceSeconds);
    }
}

} // namespace sf::weapons
