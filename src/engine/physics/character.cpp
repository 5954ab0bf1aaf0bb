#include "engine/core/assert.h"
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace sf::physics
{

namespace
{

constexpr float kTiny = 1e-5f;
constexpr int kSlideIterations = 4;
const Vec3 kUp(0.0f, 1.0f, 0.0f);

// One capsule walking through one world.
class Walker
{
  public:
    Walker(const PhysicsWorld& world, const CharacterDesc& desc, BodyHandle ignore)
        : m_world(world), m_desc(desc),
          m_cosMaxSlope(std::cos(desc.maxSlope)), m_filter{.layerMask = desc.layerMask,
                                                           .triggers = TriggerQuery::Ignore,
                                                           .ignore = ignore}
    {
    }

    bool Walkable(const Vec3& normal) const { return normal.y >= m_cosMaxSlope; }

    // The first thing the capsule meets when moved by delta from feet (within the skin beyond it), or nothing.
    std::optional<RaycastHit> Cast(const Vec3& feet, const Vec3& delta) const
    {
        const float length = glm::length(delta);
        if (length < kTiny)
        {
            return std::nullopt;
        }
        const Vec3 centre = feet + kUp * (0.5f * m_desc.height);
        return m_world.CapsuleCast(centre, m_desc.radius, m_desc.height, core::QuatIdentity(), delta,
                                   length + m_desc.skinWidth, m_filter);
    }

    // How far of `length` the capsule may go before it is a skin away from the hit.
    float Travel(const std::optional<RaycastHit>& hit, float length) const
    {
        return hit ? std::clamp(hit->distance - m_desc.skinWidth, 0.0f, length) : length;
    }

    // Moves straight up or down by at most `distance` (signed); reports what stopped it.
    std::optional<RaycastHit> MoveVertically(Vec3& feet, float distance) const
    {
        const std::optional<RaycastHit> hit = Cast(feet, kUp * distance);
        feet.y += std::copysign(Travel(hit, std::abs(distance)), distance);
        return hit;
    }

    // Moves along the level `move`, sliding along what it meets. It never rises here: slopes and steps are
    // climbed by the lift before and the drop after, which judge the ground the walker ends on.
    bool Slide(Vec3& feet, Vec3 move) const
    {
        bool blocked = false;
        for (int i = 0; i < kSlideIterations; ++i)
        {
            const float length = glm::length(move);
            if (length < kTiny)
            {
                break;
            }
            const std::optional<RaycastHit> hit = Cast(feet, move);
            const Vec3 direction = move / length;
            const float travel = Travel(hit, length);
            feet += direction * travel;
            if (!hit)
            {
                break;
            }
            move -= direction * travel;
            blocked |= !Walkable(hit->normal);
            Vec3 normal(hit->normal.x, 0.0f, hit->normal.z);
            if (glm::length(normal) < kTiny)
            {
                break;
            }
            normal = glm::normalize(normal);
            move -= std::min(0.0f, glm::dot(move, normal)) * normal;
        }
        return blocked;
    }

    // What the feet stand on: the capsule's rounded bottom resting on an edge reports a slanted normal, so an
    // edge is judged by a short ray down onto the surface just beyond it, which counts only when it is no
    // higher than `highest` (the move's start plus a step): the side of a higher ledge is not ground.
    std::optional<RaycastHit> SurfaceUnder(const Vec3& feet, const RaycastHit& touch, float highest) const
    {
        Vec3 outward(touch.point.x - feet.x, 0.0f, touch.point.z - feet.z);
        if (Walkable(touch.normal) || glm::length(outward) < kTiny)
        {
            return touch;
        }
        constexpr float kNudge = 0.02f;
        constexpr float kProbe = 0.1f;
        outward = glm::normalize(outward) * kNudge;
        const std::optional<RaycastHit> ray =
            m_world.Raycast(touch.point + outward + kUp * (0.5f * kProbe), -kUp, kProbe, m_filter);
        return ray && ray->point.y <= highest ? ray : touch;
    }

    // One try of the whole move, lifting by up to `stepUp` before the sideways part.
    CharacterMove Attempt(const Vec3& feet, const Vec3& displacement, float stepUp) const
    {
        CharacterMove result;
        Vec3 position = feet;
        const Vec3 sideways(displacement.x, 0.0f, displacement.z);
        if (displacement.y > 0.0f)
        {
            result.blocked |= MoveVertically(position, displacement.y).has_value();
        }
        const float lifted = position.y;
        const float highest = lifted + m_desc.stepHeight + m_desc.skinWidth;
        if (stepUp > 0.0f && glm::length(sideways) > kTiny)
        {
            MoveVertically(position, stepUp);
        }
        const float lift = position.y - lifted;
        result.blocked |= Slide(position, sideways);

        // Down again: the lift, the fall asked for, and (unless going up) a step's depth to stay on the ground.
        const float drop = lift + std::max(0.0f, -displacement.y);
        const float snap = displacement.y <= 0.0f ? m_desc.stepHeight : 0.0f;
        const std::optional<RaycastHit> ground = Cast(position, -kUp * (drop + snap));
        if (ground)
        {
            position.y -= Travel(ground, drop + snap);
            if (const std::optional<RaycastHit> surface = SurfaceUnder(position, *ground, highest);
                Walkable(surface->normal))
            {
                result.grounded = true;
                result.groundNormal = surface->normal;
                result.ground = surface->body;
            }
        }
        else
        {
            position.y -= drop;
        }
        result.position = position;
        return result;
    }

  private:
    const PhysicsWorld& m_world;
    const CharacterDesc& m_desc;
    float m_cosMaxSlope;
    QueryFilter m_filter;
};

} // namespace

CharacterMove PhysicsWorld::MoveCharacter(const Vec3& feet, const Vec3& displacement, const CharacterDesc& desc,
                                          BodyHandle ignore) const
{
    SF_FAIL_IF(!(desc.radius > 0.0f) || !(desc.height >= 2.0f * desc.radius) || !(desc.stepHeight >= 0.0f) ||
                   !(desc.skinWidth >= 0.0f),
               "physics.bad-character", CharacterMove{.position = feet});
    const Walker walker(*this, desc, ignore);
    const CharacterMove stepped = walker.Attempt(feet, displacement, desc.stepHeight);
    // Stepping up must not become a way up ground too steep to walk: then the move goes without it.
    if (!stepped.grounded && stepped.position.y > feet.y + std::max(0.0f, displacement.y) + kTiny)
    {
        return walker.Attempt(feet, displacement, 0.0f);
    }
    return stepped;
}

} // namespace sf::physics
