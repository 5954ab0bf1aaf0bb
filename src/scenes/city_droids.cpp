#include "scenes/city_droids.h"

#include "droids/health.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/render_system.h"
#include "scenes/city_droids_damage.h"
#include "scenes/city_layout.h"
#include "scenes/city_minimap.h"
#include "scenes/model_painter.h"
#include "scenes/start_site.h"
#include "weapons/damage_manager.h"

#include <array>

namespace sf::scenes
{
namespace
{

using core::Vec3;
using dev::DroidKind;
using dev::DroidPost;

// Droids wake when the player comes within a long street block and fight once it is near.
constexpr float kNotice = 18.0f;
constexpr float kWake = 60.0f;
constexpr float kHover = 3.0f;
// Two droids never stand in one another's way.
constexpr float kDroidGap = 10.0f;
// From the middle of a crossing to its corner nearest the start, on both axes.
constexpr float kCorner = 5.0f;

// Patrols up and down a block of their street, by the heading they set out on (up, right, down, left).
constexpr std::array<std::array<Vec3, 2>, 4> kBlockRoutes = {{
    {Vec3(0.0f), Vec3(0.0f, 0.0f, kBlockPitch)},
    {Vec3(0.0f), Vec3(kBlockPitch, 0.0f, 0.0f)},
    {Vec3(0.0f), Vec3(0.0f, 0.0f, -kBlockPitch)},
    {Vec3(0.0f), Vec3(-kBlockPitch, 0.0f, 0.0f)},
}};
constexpr int kUp = 0;
constexpr int kRight = 1;
constexpr int kNoPatrol = -1;

// A droid's post round the start crossing; a patroller walks the block ahead of it in `patrol`'s direction.
struct DroidSpot
{
    DroidPost post;
    int patrol = kNoPatrol;
};

constexpr DroidSpot Post(std::string_view name, DroidKind kind, Vec3 position, float yawDeg, int patrol = kNoPatrol)
{
    return {.post = {.name = name,
                     .kind = kind,
                     .position = position,
                     .yawDeg = yawDeg,
                     .noticeRadius = kNotice,
                     .activateRadius = kWake},
            .patrol = patrol};
}

// Every post more than a wake radius from the start crossing, so that the level opens in peace.
constexpr std::array<DroidSpot, 20> kPosts = {{
    // Turrets in a corner of a crossing, out of the traffic, each watching four ways.
    Post("Crossing Turret NE", DroidKind::TurretLaser, Vec3(56.0f - kCorner, 0.0f, 56.0f - kCorner), 225.0f),
    Post("Crossing Turret NW", DroidKind::TurretLaser, Vec3(-56.0f + kCorner, 0.0f, 112.0f - kCorner), 135.0f),
    Post("Crossing Turret SE", DroidKind::TurretLaser, Vec3(112.0f - kCorner, 0.0f, -56.0f + kCorner), 315.0f),
    Post("Crossing Turret SW", DroidKind::TurretLaser, Vec3(-112.0f + kCorner, 0.0f, -112.0f + kCorner), 45.0f),
    // Gatling droids over the avenues.
    Post("Avenue Hover N", DroidKind::HoverGatling, Vec3(0.0f, kHover, 84.0f), 180.0f),
    Post("Avenue Hover W", DroidKind::HoverGatling, Vec3(-84.0f, kHover, 0.0f), 90.0f),
    Post("Avenue Hover NE", DroidKind::HoverGatling, Vec3(84.0f, kHover, 112.0f), 270.0f),
    Post("Avenue Hover S", DroidKind::HoverGatling, Vec3(28.0f, kHover, -56.0f), 0.0f),
    Post("Avenue Hover FNW", DroidKind::HoverGatling, Vec3(-140.0f, kHover, 112.0f), 90.0f),
    // Wheeled droids waiting mid-block.
    Post("Street Roller E", DroidKind::WheelerMelee, Vec3(56.0f, 0.0f, 28.0f), 180.0f),
    Post("Street Roller N", DroidKind::WheelerMelee, Vec3(-28.0f, 0.0f, 56.0f), 90.0f),
    Post("Street Roller NE", DroidKind::WheelerMelee, Vec3(112.0f, 0.0f, 84.0f), 180.0f),
    Post("Street Roller SW", DroidKind::WheelerMelee, Vec3(-56.0f, 0.0f, -84.0f), 0.0f),
    Post("Street Roller FE", DroidKind::WheelerMelee, Vec3(140.0f, 0.0f, 56.0f), 270.0f),
    // Walkers with rockets on the outer streets, walking the navigation mesh.
    Post("Rocket Walker W", DroidKind::WalkerRockets, Vec3(-112.0f, 0.0f, 28.0f), 90.0f),
    Post("Rocket Walker SE", DroidKind::WalkerRockets, Vec3(84.0f, 0.0f, -112.0f), 0.0f),
    Post("Rocket Walker S", DroidKind::WalkerRockets, Vec3(0.0f, 0.0f, -140.0f), 0.0f),
    Post("Rocket Walker E", DroidKind::WalkerRockets, Vec3(140.0f, 0.0f, 0.0f), 270.0f),
    // Patrols up and down a block.
    Post("Patrol East", DroidKind::Patroller, Vec3(112.0f, 0.0f, -28.0f), 0.0f, kUp),
    Post("Patrol South West", DroidKind::Patroller, Vec3(-140.0f, 0.0f, -56.0f), 90.0f, kRight),
}};

// The direction a patroller sets out in once its post is moved to the start.
int TurnedPatrol(int patrol, const SiteTurn& turn)
{
    if (patrol == kNoPatrol)
    {
        return kNoPatrol;
    }
    const int mirrored = turn.mirrored ? (4 - patrol) % 4 : patrol;
    return (mirrored + turn.quarterTurns) % 4;
}

// The post on the road and, for a patroller, the whole block it walks.
bool DroidFits(const Vec3& at, int patrol)
{
    if (!IsClearRoad(at))
    {
        return false;
    }
    if (patrol == kNoPatrol)
    {
        return true;
    }
    const Vec3 block = kBlockRoutes[static_cast<size_t>(patrol)][1];
    return IsClearRoad(at + block * 0.5f) && IsClearRoad(at + block);
}

// The form takes the droids' fire in its hit points (the ones its DamageManager gives it by its tag).
void FitPlayerForm(core::GameObject& form)
{
    if (form.GetComponent<weapons::DamageManager>() == nullptr)
    {
        form.AddComponent<weapons::DamageManager>();
    }
    form.AddComponent<PlayerDroidDamage>();
}

// The body and every damageable part take the player's shots.
void FitDroid(core::GameObject& body)
{
    for (Boltforge::IronMites::IHealth* health : body.GetComponentsInChildren<Boltforge::IronMites::IHealth>(true))
    {
        dynamic_cast<core::Component&>(*health).GetGameObject().AddComponent<DroidWeaponTarget>();
    }
}

} // namespace

std::vector<DroidPost> CityDroidPosts(const Vec3& start)
{
    std::vector<DroidPost> posts;
    std::vector<Vec3> taken;
    for (const DroidSpot& spot : kPosts)
    {
        const SitePlacement placed =
            PlaceAroundStart(start, spot.post.position, spot.post.yawDeg,
                             [&](const SitePlacement& at)
                             {
                                 return DroidFits(at.position, TurnedPatrol(spot.patrol, at.turn)) &&
                                        IsClearOf(taken, {&at.position, 1}, kDroidGap);
                             });
        DroidPost post = spot.post;
        post.position = placed.position;
        post.yawDeg = placed.yawDeg;
        const int patrol = TurnedPatrol(spot.patrol, placed.turn);
        if (patrol != kNoPatrol)
        {
            post.route = kBlockRoutes[static_cast<size_t>(patrol)];
        }
        taken.push_back(post.position);
        posts.push_back(post);
    }
    return posts;
}

void BuildCityDroids(core::Scene& scene, std::span<const DroidPost> posts)
{
    (void)PlayerDroidDamage::StaticClass();
    (void)DroidWeaponTarget::StaticClass();
    scene.ForEachObject(
        [](core::GameObject& object)
        {
            if (object.CompareTag("Player"))
            {
                FitPlayerForm(object);
            }
            return true;
        },
        true);
    ModelPainter markers(scene, scene.GetEngine().GetSubsystem<render::RenderSystem>(), "DroidMarkerMaterials");
    for (const DroidPost& post : posts)
    {
        core::GameObject& droid = dev::BuildDroid(scene, post);
        FitDroid(droid);
        AddMinimapMarker(droid, markers, MinimapMarkerKind::Droid);
    }
}

} // namespace sf::scenes
