/*
 * Assembles the playable part of a level by adding weapon, health and spawning components to
 * objects the frame supplies and to new ones it creates. BuildMission makes a short-lived builder
 * whose constructor first creates all effect templates; its steps then hand those templates to
 * launchers, wreck holders and health. Buttons are wired to components on the controls object by
 * operation name, so they reach the launchers only through that object's controllers. Every one of
 * the five forms must be non-null, and the HUD panel must have a parent, because both are
 * dereferenced unchecked.
 */
#include "scenes/mission_content.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "level/mission_fail.h"
#include "level/player_health.h"
#include "scenes/city_minimap.h"
#include "scenes/enemy_groups.h"
#include "scenes/level_sounds.h"
#include "scenes/mission_effects.h"
#include "scenes/mission_placement.h"
#include "scenes/model_painter.h"
#include "scenes/player_hud.h"
#include "scenes/ui_kit.h"
#include "weapons/ammo_display.h"
#include "weapons/damage_manager.h"
#include "weapons/enemy_shoot1.h"
#include "weapons/hit_points_bar.h"
#include "weapons/player_hit_points.h"
#include "weapons/rocket_colision_checker.h"
#include "weapons/rocketbombing.h"
#include "weapons/spawner.h"
#include "weapons/weapon_controller.h"
#include "weapons/weapon_controller11.h"
#include "weapons/weapon_input.h"
#include "weapons/weapon_launcher.h"

#include <fmt/format.h>

#include <array>
#include <string>

namespace sf::scenes
{
namespace
{

using core::GameObject;
using core::Vec3;
using core::Vec4;

// Rounds leave this far in front of a nozzle, clear of every form's own body, pitched down a little so that a
// round from the car's roof or the robot's shoulder meets a car ten to forty metres ahead.
constexpr float kOutletReach = 3.0f;
// At 2.5 degrees a round drops about 0.44 m over ten metres and 1.75 m over forty.
constexpr float kOutletPitchDeg = 2.5f;
constexpr Vec4 kShooterHue(0.35f, 0.38f, 0.44f, 1.0f);

core::Quat Heading(float yawDeg)
{
    return core::Euler(0.0f, yawDeg, 0.0f);
}

// Parents the new object at creation, so the position is local to the parent and follows it when
// it moves or turns.
GameObject& Child(GameObject& parent, std::string_view name, const Vec3& localPosition)
{
    GameObject& child = parent.GetScene().CreateObject(name, &parent.GetTransform());
    child.GetTransform().SetLocalPosition(localPosition);
    return child;
}

// The offset is laid along the parent's own forward axis and the pitch is set on the outlet alone,
// so the pitch tilts the flight direction without lowering the starting point.
GameObject& Outlet(GameObject& parent, std::string_view name)
{
    GameObject& outlet = Child(parent, name, Vec3(0.0f, 0.0f, kOutletReach));
    outlet.GetTransform().SetLocalRotation(core::Euler(kOutletPitchDeg, 0.0f, 0.0f));
    return outlet;
}

// A held fire button: its press and release are the controller's press and release.
void BindHeld(ui::Button& button, GameObject& controls, std::string_view operation)
{
    // The target is found by text: "onfireweapon" becomes "WeaponController.onfireweapon".
    // Renaming that operation means changing the string too, as the compiler can't check it.
    const std::string bound = fmt::format("WeaponController.{}", operation);
    button.GetOnPointerDown().AddBinding({&controls, bound, core::Value::Bool(true)});
    button.GetOnPointerUp().AddBinding({&controls, bound, core::Value::Bool(false)});
}

// Holds what the build steps share: the caller's frame, one painter and the effect templates. It
// is needed only while building; the objects it makes stay in the scene.
class MissionBuilder
{
  public:
    // The effects are built here, before Build runs, so each step can copy template references
    // that are already filled in.
    MissionBuilder(const MissionFrame& frame)
        : m_frame(frame), m_painter(frame.scene, frame.render, "MissionMaterials"),
          m_effects(BuildMissionEffects(frame.scene, frame.render, frame.sounds))
    {
    }

    void Build()
    {
        WreckHolder();
        Rockets();
        Launchers();
        PlayerHitPoints();
        Spawners();
        Shooters();
        FailureEdge();
    }

  private:
    // The wreck templates for objects whose hit points run out.
    void WreckHolder() const
    {
        // This checker on the controls object receives all four wreck kinds and the explosion. The
        // rocket template carries a separate checker that is given the car wreck alone.
        auto& holder = *m_frame.controls.AddComponent<weapons::RocketColisionChecker>();
        holder.bulletCarExplosion = m_effects.explosion;
        holder.dummyCar = m_effects.carWreck;
        holder.dummyTank = m_effects.tankWreck;
        holder.DummyCrocodile = m_effects.crocodileWreck;
        holder.DummyRobot = m_effects.robotWreck;
    }

    // One rocket launcher on every form's nozzle, fired by the rocket button through the controller.
    void Rockets() const
    {
        for (GameObject* form : m_frame.forms)
        {
            // A form without a child of this name gets no rocket launcher and is skipped; the
            // lookup depends on the exact spelling used when the form was built.
            core::Transform* nozzle = form != nullptr ? form->GetTransform().Find("rocketnozzle") : nullptr;
            if (nozzle == nullptr)
            {
                continue;
            }
            GameObject& at = nozzle->GetGameObject();
            auto& launcher = *at.AddComponent<weapons::Rocketbombing>();
            launcher.bullet = m_effects.rocket;
            launcher.muzzlePoint = &Outlet(at, "Muzzle");
            // The same figure as the rocket template's own Speed in mission_effects.cpp; change
            // the two together.
            launcher.speed = 70.0f;
            launcher.rocketsound = m_frame.sounds.rocket;
            auto* voice = at.AddComponent<audio::AudioSource>();
            voice->bus = audio::Bus::Effects;
            launcher.player = voice;
        }
        // Bound once, outside the loop, because the button calls the controller on the controls
        // object and not one form's launcher.
        kit::Bind(*m_frame.hud.rocketButton, m_frame.controls, "RoboTransformControler_KR41.onfire");
    }

    // Makes a launcher as an object of its own, without a parent, that starts with a full load:
    // the ammo argument fills both the current count and the maximum. The caller keeps the
    // returned reference to register it with the controller and the HUD.
    GameObject& Launcher(std::string_view name, const core::Ref<core::Prefab>& round, float fireRate, int ammo,
                         int perVolley, float spread) const
    {
        GameObject& object = m_frame.scene.CreateObject(name);
        auto& launcher = *object.AddComponent<weapons::WeaponLauncher>();
        launcher.Missile = round;
        launcher.Muzzle = m_effects.muzzle;
        launcher.Outlets = {&Outlet(object, "Outlet")};
        launcher.FireRate = fireRate;
        launcher.Ammo = ammo;
        launcher.AmmoMax = ammo;
        launcher.NumBullet = perVolley;
        launcher.Spread = spread;
        launcher.ReloadTime = 3.0f;
        launcher.SoundGun = m_frame.sounds.launcher;
        return object;
    }

    // The two held-fire launchers, their HUD and the robot's four weapon models.
    void Launchers()
    {
        const WeaponHud& hud = m_frame.hud;
        // This variable shares its name with the weapons namespace. A name before :: is looked up
        // ignoring variables, so weapons::AmmoDisplay below still means the namespace, while
        // weapons.images means the controller.
        auto& weapons = *m_frame.controls.AddComponent<weapons::WeaponController>();
        // The order matters: position 0 becomes the controller's first weapon and is paired with
        // the first ammunition text, position 1 with the second. Swapping the entries swaps what
        // the HUD counts.
        const std::array<GameObject*, 2> launchers = {
            &Launcher("Cannon", m_effects.shell, 0.15f, 40, 1, 1.5f),
            &Launcher("MissileLauncher", m_effects.missile, 0.6f, 8, 2, 4.0f)};
        for (size_t i = 0; i < launchers.size(); ++i)
        {
            weapons.WeaponLists.emplace_back(launchers[i]);
            // The panel ends up with two of these components, one per launcher, so fetching a
            // single AmmoDisplay from it would not tell which launcher it follows.
            auto* ammo = hud.panel->AddComponent<weapons::AmmoDisplay>();
            ammo->launcher = launchers[i]->GetComponent<weapons::WeaponLauncher>();
            ammo->text = hud.ammunition[i];
        }
        weapons.images.assign(hud.weaponIcons.begin(), hud.weaponIcons.end());
        weapons.weaponsbuttons = hud.weaponIcon;
        kit::Bind(*hud.switchButton, m_frame.controls, "WeaponController.changeweaponsystem");
        BindHeld(*hud.fireButtons[0], m_frame.controls, "onfireweapon");
        BindHeld(*hud.fireButtons[1], m_frame.controls, "onfireweapon1");
        hud.panel->AddComponent<weapons::WeaponInput>()->controller = &weapons;

        // The weapon models go on the robot only, which is entry 0 of the forms.
        GameObject* robot = m_frame.forms[0];
        for (int i = 0; i < weapons::kWeaponCount; ++i)
        {
            GameObject& model = Child(*robot, fmt::format("WeaponModel{}", i), Vec3(0.95f, 2.6f, 0.2f));
            // Each model is 0.25 m longer than the one before: index 0 gives 0.6 m and index 2
            // gives 1.1 m. The index is also in the mesh name, so the different lengths do not
            // share a name.
            const float length = 0.6f + 0.25f * static_cast<float>(i);
            m_painter.Draw(
                model, fmt::format("player/weapon{}", i),
                [length] {
                    return render::MakeBox({0.25f, 0.25f, length});
                },
                Vec4(0.25f, 0.27f, 0.3f, 1.0f));
            // All the models sit at the same spot on the robot, so just the one matching the
            // controller's current index starts active. The list is filled in the same order,
            // which keeps its indices equal to the weapon indices.
            model.SetActive(i == weapons.CurrentWeapon);
            weapons.roboweaponlist.emplace_back(&model);
        }
    }

    // 2000 hit points on every form, shown on the health bar; the death effect where the form is.
    void PlayerHitPoints() const
    {
        // There is no null test here, unlike in Rockets, so a frame with an empty form entry can't
        // be used.
        for (GameObject* form : m_frame.forms)
        {
            form->AddComponent<weapons::DamageManager>()->HitSound = {m_frame.sounds.debris};
        }
        // Health lives on a separate object, not on a form, so the level has one PlayerHealth
        // however many forms the player has.
        GameObject& holder = m_frame.scene.CreateObject("PlayerHealth");
        auto& health = *holder.AddComponent<level::PlayerHealth>();
        health.maxHealth = 100.0f;
        health.healthProgress = m_frame.hud.healthBar;
        health.deathSound = m_frame.sounds.explosion;
        health.particles = m_effects.explosion;
        holder.AddComponent<audio::AudioSource>()->bus = audio::Bus::Effects;
        holder.AddComponent<weapons::PlayerHitPoints>();
    }

    // A raider dropped by a spawn point: its model is a tenth of a car, so the spawn's random size of 5 to 19
    // makes anything from a small buggy to a lorry.
    void Spawners() const
    {
        const auto hue = EnemyHue(m_frame.levelIndex);
        // One template serves every spawn point. The callback takes its own copies of the painter
        // and the hue, so it does not refer back to this builder, which is gone once BuildMission
        // returns; mutable lets it draw with the copied painter.
        core::Prefab& raider =
            m_frame.scene.CreatePrefab("Spawned Raider",
                                       [painter = m_painter, hue](GameObject& root) mutable
                                       {
                                           root.SetTag("Enemy");
                                           GameObject& model = Child(root, "Model", Vec3(0.0f));
                                           // Only the model child is shrunk, leaving the root at
                                           // scale one for the spawner to size: a root scaled to
                                           // 10 shows the car mesh at full size.
                                           model.GetTransform().SetLocalScale(Vec3(0.1f));
                                           painter.Draw(
                                               model, "enemy/spawned", [] { return EnemyCarMesh(Vec4(1.0f)); }, hue);
                                           auto* box = root.AddComponent<physics::BoxCollider>();
                                           // The box is on the root, outside the model's tenth
                                           // scale, so its figures are already reduced: 0.22 by
                                           // 0.19 by 0.46 stands for 2.2 by 1.9 by 4.6 on the
                                           // full-size mesh. The centre is half the height up,
                                           // which puts the underside at the root's origin.
                                           box->SetSize(Vec3(0.22f, 0.19f, 0.46f));
                                           box->SetCenter(Vec3(0.0f, 0.095f, 0.0f));
                                           root.AddComponent<physics::Rigidbody>();
                                           root.AddComponent<weapons::DamageManager>();
                                       });
        // Every spawn point gets this whole number, not a share of it, so adding a post to the
        // site adds to the raiders in the level.
        const auto enemies = static_cast<float>(EnemiesInGroup(m_frame.levelIndex));
        for (const SpawnPost& post : m_frame.site.spawns)
        {
            GameObject& point = m_frame.scene.CreateObject("SpawnPoint");
            point.GetTransform().SetPosition(post.position);
            auto& spawner = *point.AddComponent<weapons::Spawner>();
            spawner.ObjectSpawn = &raider;
            spawner.ObjectCount = enemies;
            spawner.Radiun = post.radius;
        }
    }

    // A turret on a pavement corner that turns to the robot or the car within range and fires at it; its bar is
    // on the HUD.
    void Shooters()
    {
        // The bars are made beside the HUD panel, under its parent. The height of 60 holds two
        // rows at 30 each.
        GameObject& bars =
            ui::CreateElement(m_frame.hud.panel->GetTransform().GetParent()->GetGameObject(), "ShooterBars",
                              ui::Anchored({0.0f, 1.0f}, {20.0f, -250.0f}, {330.0f, 60.0f}));
        // Only the robot and the car are listed. Aiming and firing both receive this same list;
        // giving them different ones could have a shooter turn to one form and fire for another.
        const std::vector<core::Ref<GameObject>> targets = {m_frame.forms[0], m_frame.forms[1]};
        int index = 0;
        for (const ShooterPost& post : m_frame.site.shooters)
        {
            GameObject& shooter = m_frame.scene.CreateObject(fmt::format("Shooter{}", index + 1));
            shooter.SetTag("Enemy");
            shooter.GetTransform().SetPositionAndRotation(post.position, Heading(post.yawDeg));
            m_painter.Draw(
                shooter, "enemy/shooter", [] { return render::MakeCylinder(1.2f, 2.4f, 16); }, kShooterHue);
            auto* box = shooter.AddComponent<physics::BoxCollider>();
            // A cube as wide and as tall as the 1.2 radius, 2.4 high cylinder. Its centre is 1.2
            // up, so it rests on the post's position.
            box->SetSize(Vec3(2.4f, 2.4f, 2.4f));
            box->SetCenter(Vec3(0.0f, 1.2f, 0.0f));
            shooter.AddComponent<weapons::DamageManager>();
            AddMinimapMarker(shooter, m_painter, MinimapMarkerKind::Shooter);

            GameObject& gun = Child(shooter, "Gun", Vec3(0.0f, 1.4f, 0.0f));
            m_painter.Draw(
                gun, "enemy/shooter-gun",
                [] {
                    return render::MakeBox({0.4f, 0.4f, 2.6f});
                },
                kShooterHue * 0.6f);
            auto& launcher = *gun.AddComponent<weapons::WeaponLauncher>();
            launcher.Missile = m_effects.enemyShot;
            launcher.Muzzle = m_effects.muzzle;
            // Uses Child and not Outlet, so the shot starts 2 m ahead along the gun's axis with no
            // added downward pitch.
            launcher.Outlets = {&Child(gun, "Outlet", Vec3(0.0f, 0.0f, 2.0f))};
            launcher.FireRate = 1.2f;
            launcher.InfinityAmmo = true;
            launcher.SoundGun = m_frame.sounds.laser;
            auto& aim = *shooter.AddComponent<weapons::EnemyShoot1>();
            aim.Target = targets;
            // The aim component and the weapon controller must name the same gun, since the
            // launcher they work with is on it.
            aim.shoot = &gun;
            auto& weapon = *shooter.AddComponent<weapons::WeaponController11>();
            weapon.WeaponLists = {&gun};
            weapon.target = targets;

            // Rows go down 30 per shooter with a height of 24, leaving a gap of 6: index 0 is at 0
            // and index 1 at -30. A third shooter would start at -60, on the container's lower
            // edge, so the container needs to grow with the site.
            ui::Image& frame =
                ui::CreateImage(bars, fmt::format("Shooter{}Bar", index + 1),
                                ui::Anchored({0.0f, 1.0f}, {0.0f, -30.0f * static_cast<float>(index)}, {330.0f, 24.0f}),
                                {}, kit::kCardColor);
            ui::Image& fill = ui::CreateImage(frame.GetGameObject(), "Fill", ui::Stretch(3.0f), {},
                                              ui::Color{0.9f, 0.25f, 0.25f, 1.0f});
            // The horizontal fill type lets the bar shorten by fill amount without resizing its
            // element.
            fill.SetType(ui::ImageType::Filled);
            fill.SetFillMethod(ui::FillMethod::Horizontal);
            (void)kit::CreateBodyText(frame.GetGameObject(), "Caption", ui::Stretch(2.0f),
                                      fmt::format("SHOOTER {}", index + 1), 16.0f);
            auto& health = *shooter.AddComponent<weapons::ShooterHealth>();
            // ShooterHealth takes the fill's object while HitPointsBar takes the image itself;
            // both must point to the same fill, or the bar shown and the bar managed would differ.
            health.HealthBar = &fill.GetGameObject();
            shooter.AddComponent<weapons::HitPointsBar>()->bar = &fill;
            // Raised last, because the name, row and caption of one shooter all use the same
            // value; labels add one, so index 0 reads "SHOOTER 1".
            ++index;
        }
    }

    // Leaving the city fails the level.
    void FailureEdge() const
    {
        // The root is given no position of its own, so the volumes' centres, set as local
        // positions, stay in city coordinates.
        GameObject& root = m_frame.scene.CreateObject("CityEdge");
        for (const FailureVolume& volume : scenes::FailureVolumes())
        {
            GameObject& edge = Child(root, "FailureVolume", volume.centre);
            auto* box = edge.AddComponent<physics::BoxCollider>();
            box->SetSize(volume.size);
            // A trigger detects what enters without blocking it; a solid box would be a wall at
            // the edge instead.
            box->SetTrigger(true);
            edge.AddComponent<level::MissionFail>();
        }
    }

    // A reference, not a copy: the caller's frame must outlive the builder.
    const MissionFrame& m_frame;
    // Drawing through this member is why Launchers and Shooters are not const like the other
    // steps.
    ModelPainter m_painter;
    MissionEffects m_effects;
};

} // namespace

void BuildMission(const MissionFrame& frame)
{
    // The builder is a temporary that ends with this statement, so nothing it creates may keep a
    // pointer to it.
    MissionBuilder(frame).Build();
}

} // namespace sf::scenes
