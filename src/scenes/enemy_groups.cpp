#include "scenes/enemy_groups.h"

#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_builder.h"
#include "platform/minimap.h"
#include "scenes/city_world.h"
#include "scenes/model_painter.h"
#include "state/level_index.h"

#include <fmt/format.h>

#include <array>
#include <random>

namespace sf::scenes
{
namespace
{

using core::Vec3;
using core::Vec4;

// Red-magenta, amber, violet and acid green, one per mission category.
constexpr std::array<Vec4, 4> kHues = {Vec4(0.85f, 0.12f, 0.40f, 1.0f), Vec4(0.95f, 0.62f, 0.10f, 1.0f),
                                       Vec4(0.55f, 0.25f, 0.90f, 1.0f), Vec4(0.55f, 0.95f, 0.15f, 1.0f)};
constexpr std::array<int, 5> kTargets = {2, 3, 5, 6, 8};
constexpr float kStreetPitch = 56.0f;

render::MeshData EnemyCar(const Vec4& hue)
{
    render::MeshData m;
    const Vec4 dark(hue.x * 0.35f, hue.y * 0.35f, hue.z * 0.35f, 1.0f);
    m.Append(render::MakeRoundedBox({2.2f, 0.8f, 4.6f}, 0.18f, 3), render::PartMatrix({0.0f, 0.8f, 0.0f}), hue);
    m.Append(render::MakeRoundedBox({1.9f, 0.7f, 2.0f}, 0.2f, 3), render::PartMatrix({0.0f, 1.5f, -0.4f}), dark);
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

} // namespace

std::vector<core::GameObject*> BuildEnemyGroups(core::Scene& scene, render::RenderSystem* render)
{
    ModelPainter painter(scene, render, "EnemyMaterials");
    std::vector<core::GameObject*> groups;
    core::GameObject& root = scene.CreateObject("EnemyGroups");
    for (int level = 0; level < state::kLevelCount; ++level)
    {
        const auto category = static_cast<size_t>(state::CategoryOf(level) - 1);
        core::GameObject& group = scene.CreateObject(fmt::format("Level {} Enemies", level + 1), &root.GetTransform());
        std::mt19937 random(static_cast<uint32_t>(1000 + level));
        std::uniform_int_distribution<int> street(-2, 2);
        std::uniform_real_distribution<float> along(-kCityHalfSize + 20.0f, kCityHalfSize - 20.0f);
        const int count = kTargets[static_cast<size_t>(state::PositionOf(level))] + 1;
        for (int i = 0; i < count; ++i)
        {
            // On a street along x or along z, never at the start crossing.
            const float lane = static_cast<float>(street(random)) * kStreetPitch + 3.5f;
            float run = along(random);
            if (std::abs(run) < 30.0f)
            {
                run += run < 0.0f ? -30.0f : 30.0f;
            }
            const bool alongX = i % 2 == 0;
            core::GameObject& enemy = scene.CreateObject("EnemyCar", &group.GetTransform());
            enemy.SetTag("Enemy");
            enemy.GetTransform().SetPosition(alongX ? Vec3(run, 0.0f, lane) : Vec3(lane, 0.0f, run));
            enemy.GetTransform().SetEulerAngles(Vec3(0.0f, alongX ? 90.0f : 0.0f, 0.0f));
            painter.Draw(enemy, fmt::format("enemy/car{}", category), [&] { return EnemyCar(kHues[category]); });
            auto* box = enemy.AddComponent<physics::BoxCollider>();
            box->SetSize(Vec3(2.2f, 1.9f, 4.6f));
            box->SetCenter(Vec3(0.0f, 0.95f, 0.0f));
            core::GameObject& marker = scene.CreateObject(platform::kMinimapMarkerName, &enemy.GetTransform());
            marker.GetTransform().SetLocalPosition(Vec3(0.0f, 30.0f, 0.0f));
            marker.SetLayer(platform::kMinimapLayer);
            painter.Draw(
                marker, "enemy/marker", [] { return render::MakeSphere(2.5f, 10, 6); }, kHues[category], 0.0f);
        }
        group.SetActive(false);
        groups.push_back(&group);
    }
    return groups;
}

} // namespace sf::scenes
