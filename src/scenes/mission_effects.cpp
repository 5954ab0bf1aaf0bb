/*
 * Defines the templates for explosions, muzzle flashes, wrecks and the four kinds of round, and
 * returns references to them. Each template is a callback that adds components to a root object,
 * and helpers supply the parts that several share: particles, light, the round's body and its
 * smoke trail. The explosion and the wrecks come before the rounds, because the rocket and the
 * missile copy a reference to the explosion and the rocket also one to the car wreck. The
 * callbacks hold copies of what they need, so they don't depend on the building function's locals.
 */
#include "scenes/mission_effects.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "scenes/dev/effect_looks.h"
#include "scenes/level_sounds.h"
#include "scenes/model_painter.h"
#include "weapons/explosion_blast.h"
#include "weapons/rocket_colision_checker.h"
#include "weapons/weapon_projectile.h"

#include <array>
#include <string>
#include <vector>

namespace sf::scenes
{
namespace
{

using core::GameObject;
using core::Vec3;
using core::Vec4;

constexpr Vec4 kFire(1.0f, 0.55f, 0.15f, 1.0f);
constexpr Vec4 kFlash(1.0f, 0.85f, 0.4f, 1.0f);
constexpr Vec4 kSmoke(0.75f, 0.75f, 0.75f, 0.6f);
// How long an explosion lasts; the muzzle flash sets its own, shorter lifetime.
constexpr float kEffectSeconds = 1.5f;

// The painter and the particle materials, bundled so that a callback can capture them in one go.
// It is captured by value, which gives each template its own painter copy while the material
// handles still name the same three materials.
struct Looks
{
    ModelPainter painter;
    render::MaterialHandle fire;
    render::MaterialHandle flash;
    render::MaterialHandle smoke;
};

// The description sets how particles move and the material how they are drawn; callers pair the
// two by colour, such as kFire with the fire look.
void Particles(GameObject& object, const render::ParticleSystemDesc& desc, render::MaterialHandle look)
{
    object.AddComponent<render::ParticleSystem>(desc, look);
}

// A point light in a fixed warm orange. Callers choose strength and reach: 4 and 14 for an
// explosion, 2 and 5 for a muzzle flash.
void Flash(GameObject& object, float intensity, float range)
{
    auto& light = *object.AddComponent<render::Light>();
    light.SetType(render::LightType::Point);
    light.SetColor(Vec3(1.0f, 0.65f, 0.25f));
    light.SetIntensity(intensity);
    light.SetRange(range);
}

// A round: a small glowing body with a sphere collider, flying straight (no gravity), that damages on contact.
void Round(Looks& looks, GameObject& root, const std::string& mesh, float radius, const Vec4& color,
           std::string_view tag)
{
    // The tag is what distinguishes the player's rounds from the shooters', as the body is
    // otherwise built the same way for both.
    root.SetTag(tag);
    // The capsule's second figure is six times the radius, so a rocket of 0.22 gets 1.32. The
    // collider below uses the radius alone and is a sphere, so the ends of the drawn body reach
    // beyond what collides.
    looks.painter.Draw(
        root, mesh, [radius] { return render::MakeCapsule(radius, radius * 6.0f, 8, 3); }, color, 0.0f);
    root.AddComponent<physics::SphereCollider>()->SetRadius(radius);
    auto* body = root.AddComponent<physics::Rigidbody>();
    // With gravity on, the round would sink below the line its outlet points along.
    body->SetUseGravity(false);
}

// Adds the smoke as a child object, because it needs an origin behind the round while the round's
// own components stay on the root.
void SmokeTrail(Looks& looks, GameObject& root)
{
    GameObject& trail = root.GetScene().CreateObject("Trail", &root.GetTransform());
    trail.GetTransform().SetLocalPosition(Vec3(0.0f, 0.0f, -0.6f));
    render::ParticleSystemDesc d = dev::Stream(40.0f, 0.5f, 0.8f, 0.35f, kSmoke);
    // In world space the puffs stay where they were emitted and form a trail; in local space they
    // would be carried along with the round.
    d.space = render::SimulationSpace::World;
    Particles(trail, d, looks.smoke);
}

// One box of a wreck. Order counts in a list of these: the first entry becomes the wreck's root
// object and the rest become its children.
struct WreckPart
{
    Vec3 centre;
    Vec3 size;
};

// A wreck: loose parts, each a charred box with a collider, under one root that is itself a part.
core::Prefab& WreckTemplate(core::Scene& scene, Looks& looks, std::string name, std::vector<WreckPart> parts,
                            const Vec4& color)
{
    // The name is copied into the callback and must not be moved: the same call also passes it as
    // the first argument, and C++ does not fix which argument is evaluated first. The parts are
    // copied as well, since the parameter ends when this function returns.
    return scene.CreatePrefab(name,
                              [looks, name, parts, color](GameObject& root) mutable
                              {
                                  for (size_t i = 0; i < parts.size(); ++i)
                                  {
                                      const WreckPart& part = parts[i];
                                      // Index 0 reuses the root, so a wreck of three parts creates
                                      // only two further objects. An empty list would leave a bare
                                      // root with no box or collider.
                                      GameObject& piece =
                                          i == 0 ? root : root.GetScene().CreateObject("Piece", &root.GetTransform());
                                      piece.GetTransform().SetLocalPosition(part.centre);
                                      // The index keeps the boxes of one wreck apart and the
                                      // wreck's name keeps the kinds apart: the first car part is
                                      // "wreck/Car Wreck0".
                                      const std::string mesh = "wreck/" + name + std::to_string(i);
                                      // A local copy that the mesh callback captures by value, so
                                      // the drawn box and the collider are given the same size.
                                      const Vec3 size = part.size;
                                      looks.painter.Draw(
                                          piece, mesh, [size] { return render::MakeBox(size); }, color, 0.1f);
                                      piece.AddComponent<physics::BoxCollider>()->SetSize(size);
                                  }
                              });
}

} // namespace

// Creates every template once per call and returns the references by value. The render pointer is
// only passed on to the painter.
MissionEffects BuildMissionEffects(core::Scene& scene, render::RenderSystem* render, const LevelSounds& sounds)
{
    // The three particle materials are created once here and shared by the templates; the
    // missile's and the rocket's trails both use the smoke one.
    Looks looks{ModelPainter(scene, render, "MissionEffectMaterials"),
                dev::ParticleLook(scene, "Explosion Fire", kFire), dev::ParticleLook(scene, "Muzzle Flash", kFlash),
                dev::ParticleLook(scene, "Smoke Trail", kSmoke)};
    MissionEffects effects;

    // Made first because the rocket and missile templates refer to it. The explosion carries its
    // own sound and light, so whatever spawns it has no more to set up.
    effects.explosion = &scene.CreatePrefab("Explosion",
                                            [looks, clip = sounds.explosion](GameObject& root)
                                            {
                                                Particles(root, dev::Burst(48, 9.0f, 0.9f, 0.9f, kFire), looks.fire);
                                                Flash(root, 4.0f, 14.0f);
                                                auto* voice = root.AddComponent<audio::AudioSource>();
                                                voice->clip = clip;
                                                voice->bus = audio::Bus::Effects;
                                                voice->spatialBlend = 1.0f;
                                                voice->minDistance = 8.0f;
                                                // Nothing in the callback starts the clip, so this
                                                // flag is what makes it sound when an explosion
                                                // appears.
                                                voice->playOnAwake = true;
                                                // Ends the explosion after 1.5 seconds; the blast's
                                                // other settings keep their defaults, in contrast to
                                                // the muzzle flash below.
                                                root.AddComponent<weapons::ExplosionBlast>()->Lifetime = kEffectSeconds;
                                            });
    effects.muzzle = &scene.CreatePrefab("Muzzle Flash",
                                         [looks](GameObject& root)
                                         {
                                             Particles(root, dev::Burst(10, 4.0f, 0.12f, 0.35f, kFlash), looks.flash);
                                             Flash(root, 2.0f, 5.0f);
                                             auto& blast = *root.AddComponent<weapons::ExplosionBlast>();
                                             // The flash reuses the blast component for its
                                             // timing, so its radius is set to zero to give it no
                                             // reach. Its light period of 0.1 is half the 0.2
                                             // lifetime.
                                             blast.Radius = 0.0f;
                                             blast.MusicSeconds = 0.0f;
                                             blast.FlashSeconds = 0.1f;
                                             blast.Lifetime = 0.2f;
                                         });

    // Copied into a local so that the callbacks can capture this one reference and not the whole
    // effects struct, which is still being filled.
    const core::Ref<core::Prefab> explosion = effects.explosion;
    effects.carWreck = &WreckTemplate(scene, looks, "Car Wreck",
                                      {{Vec3(0.0f, 0.6f, 0.0f), Vec3(2.0f, 0.6f, 3.0f)},
                                       {Vec3(0.0f, 1.3f, -0.4f), Vec3(1.7f, 0.6f, 1.6f)},
                                       {Vec3(0.0f, 0.6f, 2.0f), Vec3(1.8f, 0.4f, 0.8f)}},
                                      Vec4(0.18f, 0.16f, 0.15f, 1.0f));
    effects.tankWreck = &WreckTemplate(scene, looks, "Tank Wreck",
                                       {{Vec3(0.0f, 0.7f, 0.0f), Vec3(3.2f, 1.0f, 5.0f)},
                                        {Vec3(0.0f, 1.6f, 0.0f), Vec3(1.8f, 0.8f, 2.0f)},
                                        {Vec3(0.0f, 1.7f, 2.0f), Vec3(0.3f, 0.3f, 2.4f)}},
                                       Vec4(0.2f, 0.22f, 0.16f, 1.0f));
    // This template goes into the field named for a crocodile, although the object itself is
    // called "Raider Wreck"; the name passed here also goes into its mesh names.
    effects.crocodileWreck = &WreckTemplate(scene, looks, "Raider Wreck",
                                            {{Vec3(0.0f, 0.5f, 0.0f), Vec3(2.2f, 0.5f, 2.4f)},
                                             {Vec3(0.0f, 0.5f, 2.2f), Vec3(1.6f, 0.4f, 1.8f)},
                                             {Vec3(0.0f, 0.5f, -2.2f), Vec3(1.4f, 0.4f, 1.8f)},
                                             {Vec3(0.0f, 1.1f, -0.2f), Vec3(1.5f, 0.5f, 1.2f)}},
                                            Vec4(0.22f, 0.12f, 0.12f, 1.0f));
    effects.robotWreck = &WreckTemplate(scene, looks, "Robot Wreck",
                                        {{Vec3(0.0f, 1.6f, 0.0f), Vec3(1.4f, 1.4f, 0.8f)},
                                         {Vec3(0.0f, 2.6f, 0.0f), Vec3(0.7f, 0.6f, 0.6f)},
                                         {Vec3(-0.5f, 0.6f, 0.0f), Vec3(0.4f, 1.2f, 0.4f)},
                                         {Vec3(0.5f, 0.6f, 0.0f), Vec3(0.4f, 1.2f, 0.4f)}},
                                        Vec4(0.2f, 0.2f, 0.24f, 1.0f));

    // Has to follow the carWreck assignment above; taken earlier, the rocket would capture an
    // empty reference.
    const core::Ref<core::Prefab> carWreck = effects.carWreck;
    effects.rocket = &scene.CreatePrefab("Rocket",
                                         [looks, explosion, carWreck](GameObject& root) mutable
                                         {
                                             Round(looks, root, "round/rocket", 0.22f, kFlash, kPlayerFireTag);
                                             SmokeTrail(looks, root);
                                             // The rocket is the only round with this checker, and
                                             // it sets just the car wreck on it.
                                             auto& checker = *root.AddComponent<weapons::RocketColisionChecker>();
                                             checker.dummyCar = carWreck;
                                             auto& round = *root.AddComponent<weapons::WeaponProjectile>();
                                             // At 70 for 4 seconds a rocket that hits nothing
                                             // covers about 280 m. It has the highest damage of
                                             // the four rounds, and its blast radius of 6 is
                                             // slightly below the missile's 7.
                                             round.Damage = 100;
                                             round.Speed = 70.0f;
                                             round.LifeTime = 4.0f;
                                             round.Explosive = true;
                                             round.ExplosionRadius = 6.0f;
                                             round.Explosion = explosion;
                                         });
    // The fastest round, covering about 210 m in 1.5 seconds. It is given no explosion and no
    // trail, so its callback captures the looks alone.
    effects.shell = &scene.CreatePrefab("Shell",
                                        [looks](GameObject& root) mutable
                                        {
                                            Round(looks, root, "round/shell", 0.12f, kFlash, kPlayerFireTag);
                                            auto& round = *root.AddComponent<weapons::WeaponProjectile>();
                                            round.Damage = 25;
                                            round.Speed = 140.0f;
                                            round.LifeTime = 1.5f;
                                        });
    effects.missile = &scene.CreatePrefab("Missile",
                                          [looks, explosion](GameObject& root) mutable
                                          {
                                              Round(looks, root, "round/missile", 0.2f, kFire, kPlayerFireTag);
                                              SmokeTrail(looks, root);
                                              auto& round = *root.AddComponent<weapons::WeaponProjectile>();
                                              // Less damage than the rocket's 100 but a wider
                                              // blast; 60 for 4 seconds gives a range of about 240
                                              // m.
                                              round.Damage = 60;
                                              round.Speed = 60.0f;
                                              round.LifeTime = 4.0f;
                                              round.Explosive = true;
                                              round.ExplosionRadius = 7.0f;
                                              round.Explosion = explosion;
                                          });
    effects.enemyShot =
        &scene.CreatePrefab("Enemy Shot",
                            [looks](GameObject& root) mutable
                            {
                                // Built by the same helper as the player's rounds, but with the
                                // enemy tag; the wrong tag here would count a shooter's fire as
                                // the player's.
                                Round(looks, root, "round/enemy", 0.15f, Vec4(1.0f, 0.2f, 0.3f, 1.0f), kEnemyFireTag);
                                auto& round = *root.AddComponent<weapons::WeaponProjectile>();
                                round.Damage = 40;
                                // The slowest round, with the shortest range: 45 for 2 seconds is
                                // about 90 m.
                                round.Speed = 45.0f;
                                round.LifeTime = 2.0f;
                            });
    // The struct carries references only; the templates themselves were created in the scene that
    // was passed in.
    return effects;
}

} // namespace sf::scenes
