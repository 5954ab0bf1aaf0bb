/*
 * Tests the player's collider box against a sphere carried by the droid, and finds the player
 * object to test.
 */
#include "droids/sensing_sphere.h"

#include "droids/sight.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace Boltforge::IronMites
{

using sf::core::Vec3;

SF_DEFINE_CLASS(SensingSphere)

void SensingSphere::Describe(Builder& c)
{
    c.Field("center", &SensingSphere::center);
    c.Field("radius", &SensingSphere::radius);
}

Vec3 SensingSphere::WorldCenter() const
{
    return GetTransform().TransformPoint(center);
}

bool SensingSphere::Contains(const sf::core::GameObject& player) const
{
    const Vec3 at = WorldCenter();
    const auto* collider = player.GetComponent<sf::physics::Collider>();
    Vec3 nearest = player.GetTransform().GetPosition();
    if (collider != nullptr)
    {
        const Bounds box = ColliderBounds(*collider);
        // Clamping the centre into the box gives the box's nearest point: x 0 against 2..4 gives
        // 2. A centre inside the box stays put, so the distance is 0.
        nearest = glm::clamp(at, box.Min(), box.Max());
    }
    const Vec3 d = nearest - at;
    return glm::dot(d, d) <= radius * radius;
}

sf::core::GameObject* ActivePlayer(const sf::core::Script& finder, sf::core::Ref<sf::core::GameObject>& held)
{
    // The caller must keep `held` between calls; the tag search then runs only when this test
    // fails.
    if (!held || !held->IsActiveInHierarchy())
    {
        held = finder.FindWithTag("Player");
    }
    return held.Get();
}

} // namespace Boltforge::IronMites
