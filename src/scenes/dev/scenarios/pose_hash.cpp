#include "scenes/dev/scenarios/pose_hash.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody.h"

#include <bit>

namespace sf::scenes::dev
{

uint64_t HashBodyPoses(const core::Scene& scene)
{
    constexpr uint64_t kOffset = 14695981039346656037ull;
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t hash = kOffset;
    const auto mix = [&hash](float value)
    {
        const uint32_t bits = std::bit_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
        {
            hash = (hash ^ ((bits >> shift) & 0xFFu)) * kPrime;
        }
    };
    scene.ForEachObject(
        [&](core::GameObject& object)
        {
            if (const auto* body = object.GetComponent<physics::Rigidbody>())
            {
                const core::Vec3 p = body->GetPosition();
                const core::Quat q = body->GetRotation();
                for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
                {
                    mix(v);
                }
            }
            return true;
        },
        false);
    return hash;
}

} // namespace sf::scenes::dev
