#pragma once
// The aiming scripts: LookAt turns about the vertical towards whichever of two targets is within range (the
// second wins when both are), Lookat faces one object fully, TargetFollow trails an object along the world z axis
// under critically damped smoothing. Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <vector>

namespace sf::weapons
{

/// Turns `turned` about the vertical towards entries 0 and 1 of `targets` that are nearer than the shooter range,
/// in that order, so the second wins when both are in range.
void TurnTowardsTargetsInRange(core::Transform& turned, const std::vector<core::Ref<core::GameObject>>& targets);

/// Turns towards whichever of two targets is within range.
class LookAt final : public core::Script
{
    SF_CLASS(LookAt, core::Script)

  public:
    std::vector<core::Ref<core::GameObject>> target; ///< The two objects watched.

  protected:
    void Update() override;
};

/// Always faces one object.
class Lookat final : public core::Script
{
    SF_CLASS(Lookat, core::Script)

  public:
    core::Ref<core::GameObject> player; ///< The object faced.

  protected:
    void Update() override;
};

/// Follows an object's z coordinate.
class TargetFollow final : public core::Script
{
    SF_CLASS(TargetFollow, core::Script)

  public:
    core::Ref<core::GameObject> targetToFollow; ///< The object whose z is followed.
    float dampTime = 0.15f;                     ///< Smoothing time, seconds.

  protected:
    void FixedUpdate() override;

  private:
    core::Vec3 velocity{0.0f};
};

} // namespace sf::weapons
