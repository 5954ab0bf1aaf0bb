#pragma once
// PatrolRoute: a designer-drawn route of points in its object's own frame, walked in order (and back again with
// `pingPong`). Main thread only.

#include "engine/core/math.h"
#include "engine/core/script.h"

#include <vector>

namespace Boltforge::IronMites
{

/// The points a patrolling droid walks.
class PatrolRoute final : public sf::core::Script
{
    SF_CLASS(PatrolRoute, sf::core::Script)

  public:
    bool pingPong = false;
    std::vector<sf::core::Vec3> points; ///< In the route object's own frame.

    /// Point `index` in world space; the route's own position for an index outside the route.
    sf::core::Vec3 GetPoint(int index) const;
    std::vector<sf::core::Vec3> GetPoints() const;
    /// The point to head for from `position`: the nearest one, or the one after it when the droid is already past
    /// it along the route; 0 for an empty route.
    int GetClosestPatrolPoint(const sf::core::Vec3& position) const;
    int Count() const { return static_cast<int>(points.size()); }
};

} // namespace Boltforge::IronMites
