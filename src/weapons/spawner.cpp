/*
 * Drops copies of a template from above at random places around itself, while there are too few
 * enemies and enough time has passed since the last drop. Its own mesh is hidden at the start, so
 * the spawner does not show in play.
 */
#include "weapons/spawner.h"

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/render/mesh_renderer.h"

namespace sf::weapons
{
namespace
{

constexpr float kDropHeight = 20.0f;
constexpr int kSmallestSize = 5;
constexpr int kSizeBound = 20; // exclusive

} // namespace

SF_DEFINE_CLASS(Spawner)

void Spawner::Describe(Builder& c)
{
    c.Field("ObjectSpawn", &Spawner::ObjectSpawn);
    c.Field("timeSpawnTemp", &Spawner::timeSpawnTemp);
    c.Field("TimeSpawn", &Spawner::TimeSpawn);
    c.Field("ObjectCount", &Spawner::ObjectCount);
    c.Field("Radiun", &Spawner::Radiun);
}

void Spawner::Start()
{
    if (auto* renderer = GetGameObject().GetComponent<render::MeshRenderer>())
    {
        renderer->SetEnabled(false);
    }
}

void Spawner::Update()
{
    if (!ObjectSpawn)
    {
        return;
    }
    // Counts objects tagged "Enemy" from any source, so several spawners share the limit.
    const auto active = static_cast<float>(GetEngine().FindAllWithTag("Enemy").size());
    const float now = Time().time;
    if (ObjectCount <= active || now < timeSpawnTemp + TimeSpawn)
    {
        return;
    }
    core::Random& random = GetRandom();
    // The upper bound is exclusive: a Radiun of 10 gives whole offsets from -10 to 9, over a
    // square.
    const int x = random.Range(-Radiun, Radiun);
    const int z = random.Range(-Radiun, Radiun);
    const core::Vec3 at =
        GetTransform().GetPosition() + core::Vec3(static_cast<float>(x), kDropHeight, static_cast<float>(z));
    core::GameObject& copy = Instantiate(*ObjectSpawn, at, core::QuatIdentity());
    const auto size = static_cast<float>(random.Range(kSmallestSize, kSizeBound));
    copy.GetTransform().SetLocalScale(core::Vec3(size));
    // Set only after a drop, so once the wait is over a freed place is filled at the next Update.
    timeSpawnTemp = now;
}

} // namespace sf::weapons
