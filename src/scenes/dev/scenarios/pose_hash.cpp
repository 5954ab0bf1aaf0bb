/*
 * Walks the scene's objects and feeds each rigid body's position and then rotation into one
 * running hash. The result depends on the order of the walk as well as on the poses.
 */
#include "scenes/dev/scenarios/pose_hash.h"

#include "engine/core/fnv_hash.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody.h"

namespace sf::scenes::dev
{

uint64_t HashBodyPoses(const core::Scene& scene)
{
    core::Fnv1a hash;
    scene.ForEachObject(
        [&](core::GameObject& object)
        {
            if (const auto* body = object.GetComponent<physics::Rigidbody>())
            {
                const core::Vec3 p = body->GetPosition();
                const core::Quat q = body->GetRotation();
                // The order of the seven components is part of the result; changing it alters the
                // hash of an unchanged scene.
                for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
                {
                    hash.Value(v);
                }
            }
            return true;
        },
        false);
    return hash.Get();
}

} // namespace sf::scenes::dev
