/*
 * Three small aiming behaviours that run on their own and share no state. The two turning scripts
 * set the rotation afresh in Update from current positions, so they keep nothing between frames.
 * The follower moves in FixedUpdate and carries its smoothing speed from one step to the next.
 */
#include "weapons/aiming.h"

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "weapons/weapon_controller11.h"

namespace sf::weapons
{

void TurnTowardsTargetsInRange(core::Transform& turned, const std::vector<core::Ref<core::GameObject>>& targets)
{
    for (size_t i = 0; i < targets.size() && i < 2; ++i)
    {
        if (!targets[i])
        {
            continue;
        }
        const core::Vec3 own = turned.GetPosition();
        const core::Vec3 at = targets[i]->GetTransform().GetPosition();
        // The range test uses the full 3D distance, height included, while the turn below uses the
        // turned object's own height so that it stays level.
        if (glm::distance(own, at) < kShooterRange)
        {
            turned.LookAt(core::Vec3(at.x, own.y, at.z));
        }
    }
}

SF_DEFINE_CLASS(LookAt)

void LookAt::Describe(Builder& c)
{
    c.Field("target", &LookAt::target);
}

void LookAt::Update()
{
    TurnTowardsTargetsInRange(GetTransform(), target);
}

SF_DEFINE_CLASS(Lookat)

void Lookat::Describe(Builder& c)
{
    c.Field("player", &Lookat::player);
}

void Lookat::Update()
{
    if (player)
    {
        GetTransform().LookAt(player->GetTransform().GetPosition());
    }
}

SF_DEFINE_CLASS(TargetFollow)

void TargetFollow::Describe(Builder& c)
{
    c.Field("targetToFollow", &TargetFollow::targetToFollow);
    c.Field("dampTime", &TargetFollow::dampTime);
    c.Field("velocity", &TargetFollow::velocity);
}

void TargetFollow::FixedUpdate()
{
    if (!targetToFollow)
    {
        return;
    }
    core::Transform& own = GetTransform();
    const core::Vec3 at = own.GetPosition();
    // The goal repeats the current x and y, so the smoothing has a difference to close along z
    // alone.
    const core::Vec3 goal(at.x, at.y, targetToFollow->GetTransform().GetPosition().z);
    own.SetPosition(core::SmoothDamp(at, goal, velocity, dampTime, Time().fixedDeltaTime));
}

} // namespace sf::weapons
