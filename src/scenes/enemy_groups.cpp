/*
 * Builds the enemies of each level: the mission category picks hue and body, the position within
 * the category picks the head count, and each enemy takes one post. BuildEnemyGroups drives the
 * work, asking EnemiesInGroup for the count, Tank or EnemyCarMesh for the shape and Body for the
 * colliders and hit points. The tables below serve the public lookups and the builder alike, so a
 * change to one reaches both.
 */
#include "scenes/enemy_groups.h"

#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_builder.h"
#include "platform/minimap.h"
#include "scenes/mission_placement.h"
#include "scenes/model_painter.h"
#include "state/level_index.h"
#include "weapons/damage_manager.h"
#include "weapons/enemy_drive.h"

#include <fmt/format.h>

#include <array>
#include <string>

namespace sf::scenes
{
namespace
{

using core::Vec3;
using core::Vec4;

// Red-magenta, amber, violet and acid green, one per mission category.
constexpr std::array<Vec4, 4> kHues = {Vec4(0.85f, 0.12f, 0.40f, 1.0f), Vec4(0.95f, 0.62f, 0.10f, 1.0f),
                                       Vec4(0.55f, 0.25f, 0.90f, 1.0f), Vec4(0.55f, 0.95f, 0.15f, 1.0f)};
// Indexed by a level's zero-based position within its category. EnemiesInGroup adds one, so the
// positions give 3, 4, 6, 7 and 9 enemies.
constexpr std::array<int, 5> kTargets = {2, 3, 5, 6, 8};
constexpr int kTankCategory = 2;
constexpr float kDriveSpeed = 7.0f;

// The parts meet or overlap so that no gap shows: the hull spans 0.35 to 1.45 in height, the dark
// lower box 0 to 0.8, and the turret starts at 1.45. The barrel runs from z 0.6 to 3.2, past the
// hull's front at 2.5.
render::MeshData Tank(const Vec4& hue)
{
    render::MeshData m;
    const Vec4 dark(hue.x * 0.4f, hue.y * 0.4f, hue.z * 0.4f, 1.0f);
    m.Append(render::MakeBox({3.0f, 1.1f, 5.0f}), render::PartMatrix({0.0f, 0.9f, 0.0f}), hue);
    m.Append(render::MakeBox({3.3f, 0.8f, 5.2f}), render::PartMatrix({0.0f, 0.4f, 0.0f}), dark);
    m.Append(render::MakeRoundedBox({1.9f, 0.8f, 2.0f}, 0.2f, 3), render::PartMatrix({0.0f, 1.85f, -0.2f}), hue);
    m.Append(render::MakeBox({0.3f, 0.3f, 2.6f}), render::PartMatrix({0.0f, 1.9f, 1.9f}), dark);
    return m;
}

struct EnemyLook
{
    std::string mesh;
    Vec3 size;
};

// The hull's collider, and for a tank its armour around it.
void Body(core::Scene& scene, core::GameObject& enemy, const Vec3& size, bool tank)
{
    auto* box = enemy.AddComponent<physics::BoxCollider>();
    box->SetSize(size);
    // The object's origin is on the ground, so the box is raised by half its height: a tank 2.3
    // high gets its centre at 1.15.
    box->SetCenter(Vec3(0.0f, size.y * 0.5f, 0.0f));
    enemy.AddComponent<weapons::DamageManager>();
    if (tank)
    {
        core::GameObject& armour = scene.CreateObject("Armour", &enemy.GetTransform());
        armour.SetTag("tank");
        auto* shell = armour.AddComponent<physics::BoxCollider>();
        // Adding 0.3 on each axis about the same centre puts the armour 0.15 outside the hull's
        // faces, so a shot from outside meets it first. Its own DamageManager keeps its hit points
        // apart from the hull's.
        shell->SetSize(size + Vec3(0.3f));
        shell->SetCenter(Vec3(0.0f, size.y * 0.5f, 0.0f));
        armour.AddComponent<weapons::DamageManager>();
    }
}

} // namespace

render::MeshData EnemyCarMesh(const Vec4& hue)
{
    render::MeshData m;
    const Vec4 dark(hue.x * 0.35f, hue.y * 0.35f, hue.z * 0.35f, 1.0f);
    m.Append(render::MakeRoundedBox({2.2f, 0.8f, 4.6f}, 0.18f, 3), render::PartMatrix({0.0f, 0.8f, 0.0f}), hue);
    m.Append(render::MakeRoundedBox({1.9f, 0.7f, 2.0f}, 0.2f, 3), render::PartMatrix({0.0f, 1.5f, -0.4f}), dark);
    // Wheel centres sit at the wheel radius, 0.42, so the wheels touch the ground at y 0. The
    // lamps are centred on the front face, z 2.3 being half the 4.6 length.
    for (const float x : {-1.0f, 1.0f})
    {
        for (const float z : {-1.5f, 1.5f})
        {
            m.Append(render::MakeWheel({.radius = 0.42f, .width = 0.32f}), render::PartMatrix({x, 0.42f, z}),
                     Vec4(1.0f));
        }
        m.Append(render::MakeSphere(0.16f, 10, 6), render::PartMatrix({x * 0.7f, 0.95f, 2.3f}),
                 Vec4(1.0f, 0.9f, 0.5f, 1.0f));
    }
    m.Append(render::MakeBox({1.6f, 0.12f, 0.12f}), render::PartMatrix({0.0f, 1.9f, -0.2f}),
             Vec4(1.0f, 0.25f, 0.2f, 1.0f));
    return m;
}

int EnemiesInGroup(int levelIndex)
{
    return kTargets[static_cast<size_t>(state::PositionOf(state::ClampLevel(levelIndex)))] + 1;
}

Vec4 EnemyHue(int levelIndex)
{
    return kHues[static_cast<size_t>(state::CategoryOf(state::ClampLevel(levelIndex)) - 1)];
}

std::vector<core::GameObject*> BuildEnemyGroups(core::Scene& scene, render::RenderSystem* render,
                                                std::span<const EnemyPost> posts)
{
    ModelPainter painter(scene, render, "EnemyMaterials");
    std::vector<core::GameObject*> groups;
    core::GameObject& root = scene.CreateObject("EnemyGroups");
    for (int level = 0; level < state::kLevelCount; ++level)
    {
        const auto category = static_cast<size_t>(state::CategoryOf(level) - 1);
        core::GameObject& group = scene.CreateObject(fmt::format("Level {} Enemies", level + 1), &root.GetTransform());
        const bool tanks = state::CategoryOf(level) == kTankCategory;
        // The category goes into the mesh name because the hue is baked into the mesh. The sizes
        // are the ones Body gives the colliders; the tank's leaves out the end of the barrel.
        const EnemyLook look = tanks ? EnemyLook{fmt::format("enemy/tank{}", category), Vec3(3.3f, 2.3f, 5.2f)}
                                     : EnemyLook{fmt::format("enemy/car{}", category), Vec3(2.2f, 2.4f, 4.6f)};
        for (int i = 0; i < EnemiesInGroup(level); ++i)
        {
            const EnemyPost& post = EnemyPostFor(posts, level, i);
            core::GameObject& enemy =
                scene.CreateObject(fmt::format("{}{}", tanks ? "EnemyTank" : "EnemyCar", i + 1), &group.GetTransform());
            enemy.SetTag("Enemy");
            enemy.GetTransform().SetPosition(post.position);
            enemy.GetTransform().SetEulerAngles(Vec3(0.0f, post.yawDeg, 0.0f));
            painter.Draw(enemy, look.mesh,
                         [&] { return tanks ? Tank(kHues[category]) : EnemyCarMesh(kHues[category]); });
            Body(scene, enemy, look.size, tanks);
            if (post.drives)
            {
                enemy.AddComponent<physics::Rigidbody>()->SetKinematic(true);
                auto* drive = enemy.AddComponent<weapons::EnemyDrive>();
                drive->Speed = kDriveSpeed;
                drive->Distance = kEnemyDriveDistance;
            }
            core::GameObject& marker = scene.CreateObject(platform::kMinimapMarkerName, &enemy.GetTransform());
            marker.GetTransform().SetLocalPosition(Vec3(0.0f, 30.0f, 0.0f));
            marker.SetLayer(platform::kMinimapLayer);
            painter.Draw(
                marker, "enemy/marker", [] { return render::MakeSphere(2.5f, 10, 6); }, kHues[category], 0.0f);
        }
        group.SetActive(false);
        // Levels are visited in ascending order, so a group's index in the result is its level.
        groups.push_back(&group);
    }
    return groups;
}

} // namespace sf::scenes
