// city_skirmish N — a fixed workload for physics, queries and per-object scripts, run headless without pacing.
//
// A ground, 60 buildings and a still player box; N droids (objects with a script, a box collider and a rigid
// body) turn towards the player, drive at it and fire projectiles (instantiated from a prefab, destroyed on
// their first contact or after 150 steps), and ask for one sight ray each per step; the rays of a step are cast
// together in one batch after every droid asked. 3000 fixed steps of 0.02 s.
//
// Prints `N=<n> sim_s=60 wall_s=<x> ms_per_step=<y> bullet_ms_per_step=<b> ratio=<y/b> rss_mb=<z>` on standard
// output, where b is the time spent inside Bullet's own simulation step in the same steps and the ratio says
// what the whole step (scripts, queries, contact dispatch, pose copies and Bullet) costs against it, and a
// `detail ...` line with the event counts on standard error. Exits 2 with a usage line for a bad argument.

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "engine/core/script.h"
#include "engine/modules/engine_modules.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>
#include <sys/resource.h>
#include <vector>

namespace
{

using sf::core::GameObject;
using sf::core::Quat;
using sf::core::Vec3;
using namespace sf::physics;

constexpr int kMaxDroids = 684;
constexpr int kSteps = 3000;
constexpr float kDt = 0.02f;
constexpr int kProjectileLifeSteps = 150;
const Vec3 kPlayer(0.0f, 1.0f, 0.0f);
constexpr PhysicsMaterial kMaterial{.friction = 0.5f, .bounciness = 0.0f, .frictionCombine = CombineMode::Minimum};

// Counters and the shared state of the run; the scripts hold a pointer to it.
struct Skirmish
{
    int step = -1; // the fixed step now running (0 .. kSteps)
    bool finished = false;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point end;
    double simulationStart = 0.0; // Bullet's own step, seconds, at the start and the end of the timed steps
    double simulationEnd = 0.0;
    long shots = 0;
    long removedContact = 0;
    long timedOut = 0;
    long sightHits = 0;
    long rays = 0;
    double meanFinalDistance = 0.0;
    PhysicsSystem* physics = nullptr;
    const Collider* player = nullptr;
    const sf::core::Prefab* projectile = nullptr;
    std::vector<const GameObject*> droids;
    std::vector<ColliderRay> sightRays; // asked for in this step, cast by the Lookout
    std::vector<std::optional<ColliderHit>> sightResults;
};

// First script of every step: counts the steps and takes the times.
class Clockwork final : public sf::core::Script
{
  public:
    explicit Clockwork(Skirmish& run) : m_run(run) {}

    void FixedUpdate() override
    {
        ++m_run.step;
        if (m_run.step == 0)
        {
            m_run.start = std::chrono::steady_clock::now();
            m_run.simulationStart = m_run.physics->GetWorld().GetSimulationSeconds();
        }
        if (m_run.step == kSteps)
        {
            m_run.end = std::chrono::steady_clock::now();
            m_run.simulationEnd = m_run.physics->GetWorld().GetSimulationSeconds();
            m_run.finished = true;
            double sum = 0.0;
            for (const GameObject* droid : m_run.droids)
            {
                sum += glm::length(droid->GetTransform().GetPosition() - kPlayer);
            }
            m_run.meanFinalDistance = sum / static_cast<double>(m_run.droids.size());
        }
    }

  private:
    Skirmish& m_run;
};

// Gone after its first contact, or before the step 150 steps after the one it was fired in.
class Projectile final : public sf::core::Script
{
  public:
    Projectile(Skirmish& run) : m_run(run), m_spawnStep(run.step) {}

    void OnCollisionEnter(const Collision& /*collision*/) override
    {
        if (!m_removed)
        {
            m_removed = true;
            ++m_run.removedContact;
            Destroy(GetGameObject());
        }
    }

    // After the frame's fixed step, so a contact in the last step of its life counts as a contact.
    void Update() override
    {
        if (!m_removed && m_run.step - m_spawnStep >= kProjectileLifeSteps - 1)
        {
            m_removed = true;
            ++m_run.timedOut;
            Destroy(GetGameObject());
        }
    }

  private:
    Skirmish& m_run;
    int m_spawnStep;
    bool m_removed = false;
};

class Droid final : public sf::core::Script
{
  public:
    Droid(Skirmish& run, int index) : m_run(run), m_index(index) {}

    void Awake() override { m_body = GetGameObject().GetComponent<Rigidbody>(); }

    void FixedUpdate() override
    {
        if (m_run.finished)
        {
            return;
        }
        const sf::core::Transform& transform = GetTransform();
        const Vec3 position = transform.GetPosition();

        // Sight: asked for here, counted by the Lookout.
        ++m_run.rays;
        m_run.sightRays.push_back(
            {.origin = position, .direction = kPlayer - position, .maxDistance = 60.0f, .query = {.ignore = m_body}});

        // Turn towards the player about Y.
        Vec3 facing = transform.Forward();
        facing.y = 0.0f;
        facing = glm::normalize(facing);
        Vec3 toPlayer = kPlayer - position;
        toPlayer.y = 0.0f;
        const float yawError = std::atan2(glm::cross(facing, toPlayer).y, glm::dot(facing, toPlayer));
        const float halfPi = 0.5f * sf::core::kPi;
        m_body->SetAngularVelocity(Vec3(0.0f, std::clamp(yawError / kDt, -halfPi, halfPi), 0.0f));

        // Approach.
        const float distance = glm::length(toPlayer);
        if (distance > 10.0f)
        {
            const Vec3 direction = toPlayer / distance;
            if (glm::dot(m_body->GetVelocity(), direction) < 5.0f)
            {
                m_body->AddForce(direction * 10.0f, ForceMode::Impulse);
            }
        }

        // Fire.
        if (m_run.step % 100 == m_index % 100)
        {
            GameObject& shot = Instantiate(*m_run.projectile, position + 0.8f * facing, sf::core::LookRotation(facing));
            shot.GetComponent<Rigidbody>()->SetVelocity(40.0f * facing);
            ++m_run.shots;
        }
    }

  private:
    Skirmish& m_run;
    int m_index;
    Rigidbody* m_body = nullptr;
};

// Last script of every step: casts the sight rays the droids asked for, in one batch, and counts who sees the player.
class Lookout final : public sf::core::Script
{
  public:
    explicit Lookout(Skirmish& run) : m_run(run) {}

    void FixedUpdate() override
    {
        m_run.physics->RaycastBatch(m_run.sightRays, m_run.sightResults);
        for (const std::optional<ColliderHit>& hit : m_run.sightResults)
        {
            if (hit.has_value() && hit->collider == m_run.player)
            {
                ++m_run.sightHits;
            }
        }
        m_run.sightRays.clear();
    }

  private:
    Skirmish& m_run;
};

GameObject& StaticBox(sf::core::Engine& engine, const char* name, const Vec3& center, const Vec3& halfExtents)
{
    GameObject& object = engine.CreateObject(name);
    object.GetTransform().SetPosition(center);
    BoxCollider* box = object.AddComponent<BoxCollider>();
    box->SetSize(2.0f * halfExtents);
    box->SetMaterial(kMaterial);
    return object;
}

// Street intersections except the centre, nearest first (then by x, then by z).
std::vector<Vec3> Intersections()
{
    std::vector<Vec3> points;
    for (int x = -150; x <= 150; x += 30)
    {
        for (int z = -90; z <= 90; z += 30)
        {
            if (x != 0 || z != 0)
            {
                points.emplace_back(static_cast<float>(x), 0.5f, static_cast<float>(z));
            }
        }
    }
    std::sort(points.begin(), points.end(),
              [](const Vec3& a, const Vec3& b)
              {
                  const float da = a.x * a.x + a.z * a.z;
                  const float db = b.x * b.x + b.z * b.z;
                  if (da != db)
                  {
                      return da < db;
                  }
                  return a.x != b.x ? a.x < b.x : a.z < b.z;
              });
    return points;
}

void Build(sf::core::Engine& engine, Skirmish& run, int droidCount)
{
    // The clock keeper is made first, so its FixedUpdate runs before every droid's.
    engine.CreateObject("Clockwork").AddComponent<Clockwork>(run);

    StaticBox(engine, "Ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(200.0f, 0.5f, 200.0f));
    for (int c = 0; c < 10; ++c)
    {
        for (int r = 0; r < 6; ++r)
        {
            StaticBox(engine, "Building",
                      Vec3(-135.0f + 30.0f * static_cast<float>(c), 7.5f, -75.0f + 30.0f * static_cast<float>(r)),
                      Vec3(5.0f, 7.5f, 5.0f));
        }
    }

    GameObject& player = engine.CreateObject("Player");
    player.GetTransform().SetPosition(kPlayer);
    player.AddComponent<Rigidbody>()->SetKinematic(true);
    BoxCollider* playerBox = player.AddComponent<BoxCollider>();
    playerBox->SetSize(Vec3(1.0f, 2.0f, 1.0f));
    playerBox->SetMaterial(kMaterial);
    run.player = playerBox;

    run.projectile = &engine.GetActiveScene().CreatePrefab("Projectile",
                                                           [&run](GameObject& root)
                                                           {
                                                               Rigidbody* body = root.AddComponent<Rigidbody>();
                                                               body->SetMass(0.1f);
                                                               body->SetUseGravity(false);
                                                               body->SetAngularDrag(0.0f);
                                                               body->SetContinuousCollision(false);
                                                               SphereCollider* sphere =
                                                                   root.AddComponent<SphereCollider>();
                                                               sphere->SetRadius(0.1f);
                                                               sphere->SetMaterial(kMaterial);
                                                               root.AddComponent<Projectile>(run);
                                                           });

    const std::vector<Vec3> intersections = Intersections();
    const std::array<Vec3, 9> slots = {Vec3(0, 0, 0), Vec3(3, 0, 0),   Vec3(-3, 0, 0), Vec3(0, 0, 3), Vec3(0, 0, -3),
                                       Vec3(3, 0, 3), Vec3(-3, 0, -3), Vec3(3, 0, -3), Vec3(-3, 0, 3)};
    const size_t lanes = intersections.size();
    for (int i = 0; i < droidCount; ++i)
    {
        const auto index = static_cast<size_t>(i);
        GameObject& droid = engine.CreateObject("Droid");
        droid.GetTransform().SetPositionAndRotation(intersections[index % lanes] + slots[index / lanes],
                                                    sf::core::Euler(0.0f, 180.0f, 0.0f));
        Rigidbody* body = droid.AddComponent<Rigidbody>();
        body->SetMass(50.0f);
        body->SetAngularDrag(0.0f);
        body->SetContinuousCollision(false);
        body->SetConstraints(Constraints::FreezeRotationX | Constraints::FreezeRotationZ);
        BoxCollider* box = droid.AddComponent<BoxCollider>();
        box->SetMaterial(kMaterial);
        droid.AddComponent<Droid>(run, i);
        run.droids.push_back(&droid);
    }
    // Made after the droids, so its FixedUpdate runs after all of theirs.
    engine.CreateObject("Lookout").AddComponent<Lookout>(run);
}

bool ParseCount(std::string_view text, int* outCount)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxDroids)
    {
        return false;
    }
    *outCount = value;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int droidCount = 0;
    if (argc != 2 || !ParseCount(argv[1], &droidCount))
    {
        std::fprintf(stderr, "usage: city_skirmish N   (number of droids, 1 <= N <= %d)\n", kMaxDroids);
        return 2;
    }

    sf::core::Engine engine({.seed = 1, .fixedDeltaTime = kDt});
    Skirmish run;
    sf::modules::InstallEngineModules(engine,
                                      {.leftOut = sf::modules::ModuleSet::AllExcept({sf::modules::Module::Physics}),
                                       .physics = WorldDesc{.gravity = Vec3(0.0f, -9.8f, 0.0f), .allowSleep = false}});
    run.physics = engine.GetSubsystem<PhysicsSystem>();
    Build(engine, run, droidCount);

    // One fixed step per frame; the frame that starts step 3000 takes the end time and stops the droids.
    while (!run.finished)
    {
        engine.RunFrame(kDt);
    }

    const double wallSeconds = std::chrono::duration<double>(run.end - run.start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double rssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const double simulationSeconds = run.simulationEnd - run.simulationStart;
    std::printf("N=%d sim_s=60 wall_s=%.3f ms_per_step=%.4f bullet_ms_per_step=%.4f ratio=%.3f rss_mb=%.1f\n",
                droidCount, wallSeconds, wallSeconds * 1000.0 / kSteps, simulationSeconds * 1000.0 / kSteps,
                wallSeconds / simulationSeconds, rssMb);
    std::fprintf(stderr,
                 "detail shots=%ld removed_contact=%ld timed_out=%ld alive_end=%ld sight_hits=%ld rays=%ld "
                 "mean_final_dist=%.2f\n",
                 run.shots, run.removedContact, run.timedOut, run.shots - run.removedContact - run.timedOut,
                 run.sightHits, run.rays, run.meanFinalDistance);
    return 0;
}
