#include "scenes/dev/droid_kit.h"

#include "droids/ai.h"
#include "droids/ai_activator.h"
#include "droids/ai_sight.h"
#include "droids/attack_controllers.h"
#include "droids/demo_player.h"
#include "droids/droid_destroyer.h"
#include "droids/gatling_weapon_ai.h"
#include "droids/health.h"
#include "droids/laser_weapon_ai.h"
#include "droids/melee_weapon_ai.h"
#include "droids/movement_motor.h"
#include "droids/patrol_route.h"
#include "droids/projectile.h"
#include "droids/projectile_weapon_ai.h"
#include "droids/return_move_controller.h"
#include "droids/sensing_sphere.h"
#include "droids/walker_attack_move_controller.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/asset_cache.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "scenes/dev/droid_arena_scripts.h"
#include "scenes/dev/droid_sounds.h"
#include "scenes/dev/effect_looks.h"
#include "scenes/dev/scenarios/dev_stage.h"
#include "scenes/scene_materials.h"

#include <string>

namespace sf::scenes::dev
{
namespace
{

using Boltforge::IronMites::Curve;
using Boltforge::IronMites::Gradient;
using core::GameObject;
using core::Vec3;
using core::Vec4;
namespace droids = Boltforge::IronMites;

constexpr Vec4 kDamageFlash(1.0f, 0.3f, 0.1f, 0.0f);

/// The parts a droid is drawn with; the debris has pieces of the same names.
struct PartLook
{
    const char* name;
    Vec3 position;
    Vec3 size;
    // True draws the part as a sphere stretched to its size, false as a box.
    bool round = false;
};

/// What distinguishes the kinds' bodies.
struct BodyLook
{
    Vec4 color;
    // The core must stay at index 1, since DroidController reads its rest position and size from
    // there. Names matter too: the clips, the gun barrels and the wheel motor find parts by them.
    std::vector<PartLook> parts;
};

// Positions are relative to the body's origin, which is at ground level for the standing kinds and
// in the middle of the shell for the hovering one. The walker's legs, for example, are 1.2 m tall
// and centred at 0.6 m, so they span 0 to 1.2 m, where the torso (centred at 1.6 m, 0.8 m tall)
// begins.
BodyLook LookOf(DroidKind kind)
{
    switch (kind)
    {
    case DroidKind::HoverGatling:
        return {Vec4(0.35f, 0.55f, 0.75f, 1.0f),
                {{"Shell", Vec3(0.0f), Vec3(1.2f, 0.7f, 1.2f), true},
                 {"Core", Vec3(0.0f, 0.45f, 0.0f), Vec3(0.4f), true},
                 {"BarrelL", Vec3(-0.35f, -0.1f, 0.7f), Vec3(0.15f, 0.15f, 0.6f)},
                 {"BarrelR", Vec3(0.35f, -0.1f, 0.7f), Vec3(0.15f, 0.15f, 0.6f)}}};
    case DroidKind::TurretLaser:
        return {Vec4(0.55f, 0.5f, 0.45f, 1.0f),
                {{"Base", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.6f, 1.0f, 1.6f)},
                 {"Core", Vec3(0.0f, 1.1f, 0.0f), Vec3(0.3f), true}}};
    case DroidKind::WheelerMelee:
    case DroidKind::Patroller:
        return {kind == DroidKind::Patroller ? Vec4(0.45f, 0.7f, 0.35f, 1.0f) : Vec4(0.8f, 0.45f, 0.2f, 1.0f),
                {{"Chassis", Vec3(0.0f, 0.6f, 0.0f), Vec3(1.1f, 0.6f, 1.5f)},
                 {"Core", Vec3(0.0f, 1.05f, 0.0f), Vec3(0.35f), true},
                 {"WheelL", Vec3(-0.7f, 0.4f, 0.0f), Vec3(0.25f, 0.8f, 0.8f), true},
                 {"WheelR", Vec3(0.7f, 0.4f, 0.0f), Vec3(0.25f, 0.8f, 0.8f), true}}};
    case DroidKind::WalkerRockets:
        return {Vec4(0.6f, 0.3f, 0.55f, 1.0f),
                {{"Torso", Vec3(0.0f, 1.6f, 0.0f), Vec3(1.3f, 0.8f, 1.0f)},
                 {"Core", Vec3(0.0f, 2.1f, 0.0f), Vec3(0.35f), true},
                 {"LegL", Vec3(-0.4f, 0.6f, 0.0f), Vec3(0.3f, 1.2f, 0.3f)},
                 {"LegR", Vec3(0.4f, 0.6f, 0.0f), Vec3(0.3f, 1.2f, 0.3f)},
                 {"Pod", Vec3(0.0f, 1.9f, 0.3f), Vec3(0.9f, 0.3f, 0.5f)}}};
    }
    return {};
}

// Gives null when the engine runs without a render system; DroidSurface then returns an empty
// handle and the droid is still built.
render::AssetCache* Assets(core::Scene& scene)
{
    auto* system = scene.GetEngine().GetSubsystem<render::RenderSystem>();
    return system != nullptr ? &system->GetAssets() : nullptr;
}

// Kept finds the owner object by this name, so another object of the same name in the scene would
// be taken for it.
constexpr std::string_view kMaterialOwner = "Droid Materials";

/// Hands a material the kit made to the scene, so that it goes with the scene (a reloaded city makes its own).
render::MaterialHandle Kept(core::Scene& scene, render::MaterialHandle material)
{
    // An empty handle goes straight back, so no owner object is created when there is nothing to
    // keep.
    if (!material)
    {
        return material;
    }
    // The first material kept in a scene creates the owner; later ones find it and join the same
    // list.
    GameObject* owner = scene.Find(kMaterialOwner);
    if (owner == nullptr)
    {
        owner = &scene.CreateObject(kMaterialOwner);
        owner->AddComponent<SceneMaterials>();
    }
    owner->GetComponent<SceneMaterials>()->Add(material);
    return material;
}

/// A droid's lit material, with the damage flash, burn and fade properties it is animated by.
render::MaterialHandle DroidSurface(core::Scene& scene, std::string_view name, const Vec4& color, bool fading = false)
{
    render::AssetCache* assets = Assets(scene);
    if (assets == nullptr)
    {
        return {};
    }
    render::Material material(render::ShaderKind::Standard, name);
    material.SetMainColor(color);
    material.SetColor("_DamageColor", kDamageFlash);
    // Ash starts fully burnt, intact surfaces start unburnt. Both start fully visible.
    material.SetFloat("_BurnLevel", fading ? 1.0f : 0.0f);
    material.SetFloat("_Visibility", 1.0f);
    material.SetFloat("_Glossiness", 0.5f);
    // Fading needs alpha blending, because an opaque surface would ignore a falling alpha. The
    // intact surfaces keep the material's default blend mode.
    if (fading)
    {
        material.SetBlendMode(render::BlendMode::Alpha);
    }
    return Kept(scene, assets->CreateMaterial(material));
}

// Reads just the size and the shape from the look; placing the part is the caller's job, usually
// through Child. The size becomes the part's own scale, so anything parented to a part would be
// stretched with it. That is why muzzles and tips hang from unscaled objects instead.
void DrawPart(const DevLooks& looks, GameObject& part, const PartLook& look, render::MaterialHandle material)
{
    part.GetTransform().SetLocalScale(look.size);
    looks.Attach(part, look.round ? looks.UnitSphere() : looks.UnitBox(), material);
}

// Creates the child in the parent's own scene, which lets prefab builders use it with nothing but
// their root. The position is local, so a scaled parent also scales the offset.
GameObject& Child(GameObject& parent, std::string_view name, const Vec3& localPosition = Vec3(0.0f))
{
    GameObject& child = parent.GetScene().CreateObject(name, &parent.GetTransform());
    child.GetTransform().SetLocalPosition(localPosition);
    return child;
}

// Takes the description by value, so a caller can adjust its own copy first, as the rocket trail
// does with its simulation space.
render::ParticleSystem& Particles(GameObject& object, render::ParticleSystemDesc desc, render::MaterialHandle look)
{
    return *object.AddComponent<render::ParticleSystem>(desc, look);
}

// Makes a fully positional source. Effects that sound as they appear (blast, laser, debris) pass
// true for playOnAwake; weapon sounds on a body pass false, so that building a droid makes no
// noise.
audio::AudioSource& Speaker(GameObject& object, audio::ClipHandle clip, bool playOnAwake)
{
    auto& source = *object.AddComponent<audio::AudioSource>();
    source.clip = clip;
    source.playOnAwake = playOnAwake;
    source.spatialBlend = 1.0f;
    source.minDistance = 4.0f;
    return source;
}

// [SECTION] Animator controllers

/// "Inactive" sinks the core and dims it; "Active" raises it and plays the kind's moving parts.
const anim::AnimatorController* DroidController(core::Scene& scene, DroidKind kind, const BodyLook& look)
{
    // Without an animation system there is no controller, and the droid's Animator is given null.
    auto* system = scene.GetEngine().GetSubsystem<anim::AnimationSystem>();
    if (system == nullptr)
    {
        return nullptr;
    }
    // The key is the kind's number, "Droid 1" for the laser turret, so droids of one kind share a
    // controller and its clips are created once. This holds because LookOf gives equal parts for
    // equal kinds; a look that varied per droid would need its own key.
    const std::string name = "Droid " + std::to_string(static_cast<int>(kind));
    if (const anim::AnimatorController* found = system->FindController(name))
    {
        return found;
    }
    const Vec3 core = look.parts[1].position;
    anim::AnimationClip& off = system->CreateClip(name + " Off", anim::WrapMode::Loop);
    // Two equal keys hold a still pose through the loop. The turret's core, at rest at 1.1 m, sits
    // at 0.85 m while inactive.
    off.AddPositionKeys("Core", {{0.0f, core - Vec3(0.0f, 0.25f, 0.0f)}, {1.0f, core - Vec3(0.0f, 0.25f, 0.0f)}});
    off.AddScaleKeys("Core", {{0.0f, Vec3(0.15f)}, {1.0f, Vec3(0.15f)}});
    anim::AnimationClip& on = system->CreateClip(name + " On", anim::WrapMode::Loop);
    on.AddPositionKeys("Core", {{0.0f, core}, {0.5f, core + Vec3(0.0f, 0.08f, 0.0f)}, {1.0f, core}});
    // The size is keyed although it never changes in this clip, because the Off clip shrinks the
    // core to 0.15 and something has to bring it back.
    on.AddScaleKeys("Core", {{0.0f, look.parts[1].size}, {1.0f, look.parts[1].size}});
    if (kind == DroidKind::WalkerRockets)
    {
        for (const char* leg : {"LegL", "LegR"})
        {
            // Index 3 of "LegL" or "LegR" is the side letter. The left leg starts at +25 degrees
            // and the right at -25, and they swap after half a second, so the legs swing in
            // opposition.
            const float sense = leg[3] == 'L' ? 1.0f : -1.0f;
            on.AddRotationKeys(leg, {{0.0f, core::Euler(25.0f * sense, 0.0f, 0.0f)},
                                     {0.5f, core::Euler(-25.0f * sense, 0.0f, 0.0f)},
                                     {1.0f, core::Euler(25.0f * sense, 0.0f, 0.0f)}});
        }
    }
    if (kind == DroidKind::HoverGatling)
    {
        // The shell rocks 6 degrees to either side over 1.5 s, with equal first and last keys so
        // that the loop has no jump.
        on.AddRotationKeys("Shell", {{0.0f, core::Euler(0.0f, 0.0f, -6.0f)},
                                     {0.75f, core::Euler(0.0f, 0.0f, 6.0f)},
                                     {1.5f, core::Euler(0.0f, 0.0f, -6.0f)}});
    }
    anim::AnimatorController& controller = system->CreateController(name);
    controller.AddParameter("active", anim::ParameterType::Bool);
    controller.AddParameter("damage", anim::ParameterType::Trigger);
    controller.AddParameter("fire", anim::ParameterType::Trigger);
    controller.AddParameter("land", anim::ParameterType::Trigger);
    for (const char* f : {"damageDirX", "damageDirY", "horizontal", "vertical", "turn"})
    {
        controller.AddParameter(f, anim::ParameterType::Float);
    }
    const anim::StateId inactive = controller.AddState("Inactive", {.clip = &off});
    const anim::StateId active = controller.AddState("Active", {.clip = &on});
    // Both transitions test the same bool, one for true and one for false, so the state follows
    // "active" alone and blends over half a second each way.
    controller.AddTransition(
        inactive, active, {.conditions = {{.mode = anim::ConditionMode::If, .parameter = "active"}}, .duration = 0.5f});
    controller.AddTransition(
        active, inactive,
        {.conditions = {{.mode = anim::ConditionMode::IfNot, .parameter = "active"}}, .duration = 0.5f});
    return &controller;
}

// [SECTION] Effect templates

core::Prefab& SparksTemplate(core::Scene& scene)
{
    // Made once, outside the builder, so that the instances share one material instead of creating
    // one apiece.
    const render::MaterialHandle look = ParticleLook(scene, "Sparks", Vec4(1.0f, 0.8f, 0.3f, 1.0f));
    return scene.CreatePrefab("Sparks",
                              [look](GameObject& root)
                              {
                                  Particles(root, Burst(12, 5.0f, 0.35f, 0.12f, Vec4(1.0f, 0.8f, 0.3f, 1.0f)), look);
                                  root.AddComponent<Boltforge::Utils::ParticleSystemController>()->OnlyDeactivate =
                                      true;
                              });
}

// The damage travels with the blast rather than the rocket: RocketTemplate passes 25 here and sets
// no damage on the projectile itself.
core::Prefab& ExplosionTemplate(core::Scene& scene, const DroidSounds& sounds, float damage)
{
    const render::MaterialHandle look = ParticleLook(scene, "Blast", Vec4(1.0f, 0.55f, 0.15f, 1.0f));
    return scene.CreatePrefab("Rocket Blast",
                              [look, sounds, damage](GameObject& root)
                              {
                                  Particles(root, Burst(40, 7.0f, 0.8f, 0.6f, Vec4(1.0f, 0.55f, 0.15f, 1.0f)), look);
                                  auto& light = *root.AddComponent<render::Light>();
                                  light.SetType(render::LightType::Point);
                                  light.SetColor(Vec3(1.0f, 0.6f, 0.2f));
                                  light.SetIntensity(3.0f);
                                  light.SetRange(8.0f);
                                  (void)Speaker(root, sounds.explosion, true);
                                  auto& blast = *root.AddComponent<BlastDamage>();
                                  blast.damage = damage;
                                  // The harm reaches 2.5 m while the light set above reaches 8 m,
                                  // so a flash on nearby walls does not mean that they are within
                                  // the blast.
                                  blast.radius = 2.5f;
                                  root.AddComponent<Boltforge::Utils::ParticleSystemController>();
                              });
}

core::Prefab& RocketTemplate(core::Scene& scene, const DevLooks& looks, const DroidSounds& sounds)
{
    // The blast prefab has to exist first, since the rocket's builder captures a reference to it
    // for explosionTemplate.
    core::Prefab& blast = ExplosionTemplate(scene, sounds, 25.0f);
    const render::MaterialHandle body = Kept(scene, looks.Glow("Rocket", Vec4(1.0f, 0.9f, 0.6f, 1.0f)));
    const render::MaterialHandle smoke = ParticleLook(scene, "Rocket Trail", Vec4(0.8f, 0.8f, 0.8f, 0.6f));
    return scene.CreatePrefab("Rocket",
                              [looks, body, smoke, blast = core::Ref<core::Prefab>(&blast)](GameObject& root)
                              {
                                  // Long along z, the direction of flight. The trail is a child
                                  // and inherits this scale.
                                  root.GetTransform().SetLocalScale(Vec3(0.2f, 0.2f, 0.6f));
                                  looks.Attach(root, looks.UnitSphere(), body);
                                  GameObject& trail = Child(root, "Trail");
                                  render::ParticleSystemDesc d =
                                      Stream(40.0f, 0.5f, 0.8f, 0.25f, Vec4(0.8f, 0.8f, 0.8f, 0.6f));
                                  // In world space the smoke stays where it was emitted and is
                                  // left behind as a trail; in local space it would be carried
                                  // along with the rocket.
                                  d.space = render::SimulationSpace::World;
                                  Particles(trail, d, smoke);
                                  trail.AddComponent<Boltforge::Utils::ParticleSystemController>()->OnlyDeactivate =
                                      true;
                                  auto& rocket = *root.AddComponent<droids::ProjectileTargetable>();
                                  rocket.speed = 9.0f;
                                  rocket.lifeTime = 6.0f;
                                  rocket.radius = 0.4f;
                                  rocket.acceleration = 1.5f;
                                  rocket.noise = 0.6f;
                                  rocket.explosionTemplate = blast;
                                  rocket.particleEffect = &trail;
                              });
}

core::Prefab& LaserRayTemplate(core::Scene& scene, const DroidSounds& sounds)
{
    const render::MaterialHandle tip = ParticleLook(scene, "Laser Tip", Vec4(1.0f, 0.3f, 0.2f, 1.0f));
    core::Prefab& sparks = SparksTemplate(scene);
    return scene.CreatePrefab(
        "Laser Ray",
        [tip, sounds, sparks = core::Ref<core::Prefab>(&sparks)](GameObject& root)
        {
            // The ray is built switched off and is set to hide its object when the animation ends,
            // so it is out of sight both before and after a shot.
            root.SetActive(false);
            auto& line = *root.AddComponent<render::LineRenderer>();
            line.SetWidth(0.0f);
            GameObject& tipObject = Child(root, "Tip");
            auto& tipParticles =
                Particles(tipObject, Stream(30.0f, 1.5f, 0.3f, 0.3f, Vec4(1.0f, 0.3f, 0.2f, 1.0f)), tip);
            auto& light = *root.AddComponent<render::Light>();
            light.SetType(render::LightType::Point);
            light.SetRange(6.0f);
            light.SetIntensity(1.5f);
            (void)Speaker(root, sounds.laser, true);
            auto& ray = *root.AddComponent<droids::LaserRayFX>();
            ray.animationTime = 1.2f;
            ray.onAnimationEnd = droids::OnAnimationEnd::HideSceneObject;
            // Both gradients end with zero alpha, so the ray fades out at both ends while its
            // length curve shrinks it to nothing.
            ray.startColor = Gradient{{{0.0f, Vec4(1.0f, 0.9f, 0.8f, 1.0f)}, {1.0f, Vec4(1.0f, 0.2f, 0.1f, 0.0f)}}};
            ray.endColor = Gradient{{{0.0f, Vec4(1.0f, 0.3f, 0.2f, 1.0f)}, {1.0f, Vec4(0.6f, 0.0f, 0.0f, 0.0f)}}};
            ray.lengthAnimation = Curve{{{0.0f, 0.2f}, {0.15f, 1.0f}, {0.8f, 1.0f}, {1.0f, 0.0f}}};
            ray.laserTipParticle = &tipParticles;
            ray.laserMainLight = &light;
            ray.damage = 3.0f;
            // The 1.2 s animation holds six intervals of 0.2 s, so a ray that stays on its target
            // for the whole time comes to roughly 6 x 3 = 18 damage.
            ray.damageInterval = 0.2f;
            ray.hitTemplate = sparks;
        });
}

// [SECTION] Debris

core::Prefab& DebrisTemplate(core::Scene& scene, const DevLooks& looks, const BodyLook& look, const DroidSounds& sounds,
                             std::string_view name)
{
    // Two surfaces for two stages: the pieces are first drawn in the droid's own colour, and the
    // destroyer gets the ash as burnMaterial. Scaling by 0.3 covers alpha as well, so the hover
    // droid's (0.35, 0.55, 0.75, 1) becomes about (0.11, 0.17, 0.23, 0.3).
    const render::MaterialHandle burning = DroidSurface(scene, std::string(name) + " Debris", look.color);
    const render::MaterialHandle fading = DroidSurface(scene, std::string(name) + " Ash", look.color * 0.3f, true);
    const render::MaterialHandle fire = ParticleLook(scene, "Debris Fire", Vec4(1.0f, 0.5f, 0.1f, 0.9f));
    const render::MaterialHandle smoke = ParticleLook(scene, "Debris Smoke", Vec4(0.2f, 0.2f, 0.2f, 0.7f));
    return scene.CreatePrefab(
        std::string(name) + " Debris",
        [looks, look, burning, fading, fire, smoke, sounds](GameObject& root)
        {
            // Same names, places and sizes as the living body, so the wreck can take its place
            // without a visible change of shape.
            for (const PartLook& part : look.parts)
            {
                GameObject& piece = Child(root, part.name, part.position);
                DrawPart(looks, piece, part, burning);
            }
            auto& body = *root.AddComponent<physics::Rigidbody>();
            body.SetKinematic(true);
            body.SetMass(5.0f);
            auto& box = *root.AddComponent<physics::BoxCollider>();
            // A single one-metre box, resting on the root's ground level, stands in for the whole
            // wreck; the pieces have no colliders of their own.
            box.SetSize(Vec3(1.0f));
            box.SetCenter(Vec3(0.0f, 0.5f, 0.0f));
            GameObject& flames = Child(root, "Fire", Vec3(0.0f, 0.6f, 0.0f));
            // Turning -90 degrees about x points the object's local z axis straight up, so that
            // the flames rise. The smoke below is turned in the same way.
            flames.GetTransform().SetLocalRotation(core::Euler(-90.0f, 0.0f, 0.0f));
            Particles(flames, Stream(30.0f, 1.5f, 0.8f, 0.5f, Vec4(1.0f, 0.5f, 0.1f, 0.9f)), fire);
            // Fire and smoke start switched off and are handed to the destroyer as effect and
            // burnEffects. The "Blast" child stays active and bursts as soon as the debris
            // appears.
            flames.SetActive(false);
            GameObject& fumes = Child(root, "Smoke", Vec3(0.0f, 0.8f, 0.0f));
            fumes.GetTransform().SetLocalRotation(core::Euler(-90.0f, 0.0f, 0.0f));
            Particles(fumes, Stream(10.0f, 1.0f, 2.5f, 0.8f, Vec4(0.2f, 0.2f, 0.2f, 0.7f)), smoke);
            fumes.SetActive(false);
            GameObject& blast = Child(root, "Blast", Vec3(0.0f, 0.6f, 0.0f));
            Particles(blast, Burst(50, 8.0f, 0.9f, 0.7f, Vec4(1.0f, 0.6f, 0.2f, 1.0f)), fire);
            (void)Speaker(root, sounds.explosion, true);
            root.AddComponent<droids::SensingSphere>()->radius = 60.0f;
            auto& destroyer = *root.AddComponent<droids::DroidDestroyer>();
            destroyer.effect = &flames;
            destroyer.burnEffects = {&fumes};
            destroyer.destructionSpeed = 0.5f;
            destroyer.addTorque = true;
            destroyer.torqueScale = 4.0f;
            // VelocityChange disregards mass, so altering the 5 kg set above would not alter how
            // hard the wreck is thrown.
            destroyer.mode = physics::ForceMode::VelocityChange;
            destroyer.burnMaterial = fading;
        });
}

// [SECTION] Droids

struct Droid
{
    // The root object, which carries the motor, the weapon and the health.
    GameObject* body = nullptr;
    // The "AI" child of the body; the Fit functions add the behaviours here, next to the AI
    // component.
    GameObject* brain = nullptr;
    droids::AI* ai = nullptr;
};

/// The body with its parts, animator, health and sound; the "AI" child with sight and notice trigger; the activator.
Droid BuildFrame(core::Scene& scene, const DevLooks& looks, const DroidPost& post, const BodyLook& look,
                 const DroidSounds& sounds)
{
    GameObject& body = scene.CreateObject(post.name);
    body.SetTag("Droid");
    body.GetTransform().SetPositionAndRotation(post.position, core::Euler(0.0f, post.yawDeg, 0.0f));
    // One material per droid, shared by its parts: a damage flash shows on the whole body but not
    // on other droids of the same kind.
    const render::MaterialHandle surface = DroidSurface(scene, post.name, look.color);
    for (const PartLook& part : look.parts)
    {
        DrawPart(looks, Child(body, part.name, part.position), part, surface);
    }
    body.AddComponent<anim::Animator>(DroidController(scene, post.kind, look));
    auto& health = *body.AddComponent<droids::DroidHealth>();
    health.useMaterial = true;
    health.debris = &DebrisTemplate(scene, looks, look, sounds, post.name);

    // Raised 1 m, so that sight and the notice sphere are centred above the body's origin instead
    // of at the feet.
    GameObject& brain = Child(body, "AI", Vec3(0.0f, 1.0f, 0.0f));
    auto& sight = *brain.AddComponent<droids::AISight>();
    sight.FOV = 140.0f;
    sight.rangeMax = 40.0f;
    brain.AddComponent<droids::SensingSphere>()->radius = post.noticeRadius;
    auto& ai = *brain.AddComponent<droids::AI>();

    // A child of its own, because the brain already has a sensing sphere and the two need
    // different radii. With the defaults the droid wakes at 22 m and notices at 14 m, so it is
    // already awake when the player comes near enough to be spotted; a post should keep that
    // order.
    GameObject& activatorObject = Child(body, "Activator");
    activatorObject.AddComponent<droids::SensingSphere>()->radius = post.activateRadius;
    ai.activator = activatorObject.AddComponent<droids::AIActivator>();
    // Starts switched off; the AI holds it through the pointer set just above.
    activatorObject.SetActive(false);
    (void)sight;
    return {.body = &body, .brain = &brain, .ai = &ai};
}

physics::Rigidbody& RollingBody(GameObject& body)
{
    auto& rigidbody = *body.AddComponent<physics::Rigidbody>();
    rigidbody.SetMass(20.0f);
    // Only yaw is left free, so a bump can turn the droid but not tip it over.
    rigidbody.SetConstraints(physics::Constraints::FreezeRotationX | physics::Constraints::FreezeRotationZ);
    auto& box = *body.AddComponent<physics::BoxCollider>();
    box.SetSize(Vec3(1.5f, 1.0f, 1.6f));
    // The box is 1 m high and centred at 0.55 m, so it spans 0.05 to 1.05 m and its underside lies
    // just above the level of the wheels' lowest point.
    box.SetCenter(Vec3(0.0f, 0.55f, 0.0f));
    return rigidbody;
}

/// A gatling gun on `body` firing from the tips of `barrelParts` (from the muzzle itself for a name the body has
/// not), with `sound` at each volley.
droids::GatlingWeaponAI& Gatling(core::Scene& scene, GameObject& body, audio::ClipHandle sound, const Vec3& muzzleAt,
                                 const std::vector<const char*>& barrelParts)
{
    const render::MaterialHandle flash = ParticleLook(scene, "Muzzle Flash", Vec4(1.0f, 0.85f, 0.4f, 1.0f));
    const render::MaterialHandle smoke = ParticleLook(scene, "Barrel Smoke", Vec4(0.5f, 0.5f, 0.5f, 0.5f));
    // Hangs from the body and not from a barrel part, whose scale would distort the offsets and
    // effects below it.
    GameObject& muzzle = Child(body, "Gun", muzzleAt);
    auto& gun = *body.AddComponent<droids::GatlingWeaponAI>();
    gun.weaponTransform = &muzzle;
    // These values suit a droid; BuildSubstitute overwrites cooldown, damage and offset on the
    // returned gun.
    gun.cooldown = 0.4f;
    gun.damagePerShot = 3.0f;
    gun.offset = 0.03f;
    gun._rangeMax = 30.0f;
    gun._fov = 50.0f;
    gun.hitParticles = &SparksTemplate(scene);
    auto& light = *muzzle.AddComponent<render::Light>();
    light.SetType(render::LightType::Point);
    light.SetColor(Vec3(1.0f, 0.8f, 0.4f));
    // Dark at rest; the gun reaches the light through fireLight.
    light.SetIntensity(0.0f);
    light.SetRange(5.0f);
    gun.fireLight = &light;
    for (const char* part : barrelParts)
    {
        // The parts must already be on the body. The offset turns a part's place in the body into
        // one relative to the muzzle and moves it 0.35 m forward. For the hover droid's left
        // barrel, (-0.35, -0.1, 0.7) minus (0, -0.1, 0.6) plus 0.35 gives (-0.35, 0, 0.45). That
        // is 1.05 m ahead of the body's origin, 5 cm beyond the barrel's end.
        core::Transform* barrelPart = body.GetTransform().Find(part);
        GameObject& tip = Child(
            muzzle, std::string(part) + " Tip",
            barrelPart != nullptr ? barrelPart->GetLocalPosition() - muzzleAt + Vec3(0.0f, 0.0f, 0.35f) : Vec3(0.0f));
        GameObject& fire = Child(tip, "Fire");
        auto& fireParticles = Particles(fire, Burst(6, 3.0f, 0.12f, 0.35f, Vec4(1.0f, 0.85f, 0.4f, 1.0f)), flash);
        fire.AddComponent<Boltforge::Utils::ParticleSystemController>()->OnlyDeactivate = true;
        fire.SetActive(false);
        GameObject& fumes = Child(tip, "Smoke");
        auto& smokeParticles = Particles(fumes, Stream(12.0f, 0.8f, 0.6f, 0.2f, Vec4(0.5f, 0.5f, 0.5f, 0.5f)), smoke);
        fumes.SetActive(false);
        droids::GunBarrel barrel;
        barrel.barrel = &tip;
        barrel.muzzle = &fireParticles;
        barrel.smoke = &smokeParticles;
        gun.barrels.push_back(std::move(barrel));
    }
    (void)Speaker(body, sound, false);
    return gun;
}

void FitHover(core::Scene& scene, const Droid& droid, const DroidSounds& sounds)
{
    GameObject& body = *droid.body;
    auto& rigidbody = *body.AddComponent<physics::Rigidbody>();
    // Nothing pulls the droid down, and the drag set below slows it once it is no longer pushed.
    rigidbody.SetUseGravity(false);
    rigidbody.SetDrag(1.0f);
    rigidbody.SetAngularDrag(2.0f);
    rigidbody.SetConstraints(physics::Constraints::FreezeRotationX | physics::Constraints::FreezeRotationZ);
    body.AddComponent<physics::SphereCollider>()->SetRadius(0.65f);
    body.AddComponent<droids::HoverMovementMotor>();
    (void)Gatling(scene, body, sounds.gatling, Vec3(0.0f, -0.1f, 0.6f), {"BarrelL", "BarrelR"});
    droid.ai->behaviourOnSpotted = droid.brain->AddComponent<droids::HoverAttackMoveController>();
    droid.ai->behaviourOnLostTrack = droid.brain->AddComponent<droids::ReturnMoveController>();
}

void FitTurret(core::Scene& scene, const Droid& droid, const DroidSounds& sounds)
{
    GameObject& body = *droid.body;
    // Kinematic: a droid, not scenery, so that no navigation mesh is cut round it.
    body.AddComponent<physics::Rigidbody>()->SetKinematic(true);
    auto& base = *body.AddComponent<physics::BoxCollider>();
    base.SetSize(Vec3(1.6f, 1.0f, 1.6f));
    base.SetCenter(Vec3(0.0f, 0.5f, 0.0f));
    const DevLooks looks(scene);
    GameObject& head = Child(body, "Head", Vec3(0.0f, 1.4f, 0.0f));
    // The shell is a separate child so that its scale stays off the head. The muzzle, also under
    // the head, thus sits at a true 0.7 m, 10 cm in front of the shell.
    GameObject& headShell = Child(head, "HeadShell");
    DrawPart(looks, headShell, {"HeadShell", Vec3(0.0f), Vec3(1.0f, 0.6f, 1.2f)},
             DroidSurface(scene, "Turret Head", Vec4(0.75f, 0.3f, 0.25f, 1.0f)));
    head.AddComponent<physics::BoxCollider>()->SetSize(Vec3(1.0f, 0.6f, 1.2f));
    // The head has its own health, collider and material, so it can be hit and can flash apart
    // from the base.
    auto& part = *head.AddComponent<droids::ComponentHealth>();
    part.useMaterial = true;
    GameObject& muzzle = Child(head, "Muzzle", Vec3(0.0f, 0.0f, 0.7f));
    auto& laser = *body.AddComponent<droids::LaserWeaponAI>();
    laser.weaponTransform = &muzzle;
    laser.cooldown = 1.0f;
    laser._rangeMax = 30.0f;
    laser._fov = 30.0f;
    // The muzzle turns with the head, so the attack controller aims the laser by turning the head.
    laser.laserTransforms = {&muzzle};
    laser.laserTemplate = &LaserRayTemplate(scene, sounds);
    auto& attack = *droid.brain->AddComponent<droids::StaticAttackController>();
    attack.head = &head;
    attack.rotationSpeed = 3.0f;
    attack.rotationAngle = 300.0f;
    attack.lockVerticalRotation = false; // the head tips down to a car's roof, which a level ray would pass over
    auto& rest = *droid.brain->AddComponent<droids::StaticReturnController>();
    // Must be the same head the attack controller turns, so that losing the player brings that one
    // back to rest.
    rest.head = &head;
    droid.ai->behaviourOnSpotted = &attack;
    droid.ai->behaviourOnLostTrack = &rest;
}

void FitWheeler(core::Scene& scene, const Droid& droid, const DroidSounds& sounds, const DroidPost& post)
{
    const bool patrols = post.kind == DroidKind::Patroller;
    GameObject& body = *droid.body;
    (void)RollingBody(body);
    auto& motor = *body.AddComponent<droids::WheelerMovementMotor>();
    // The results of Find are used unchecked, so the look of any kind sent here must have parts
    // named "WheelR" and "WheelL".
    motor.rightWheel = &body.GetTransform().Find("WheelR")->GetGameObject();
    motor.leftWheel = &body.GetTransform().Find("WheelL")->GetGameObject();
    // A wheel 0.8 m across covers about 2.51 m in a turn, and 360 / 2.51 is about 143, rounded
    // here to 140.
    motor.wheelMoveSpeed = 140.0f; // degrees per metre for wheels 0.8 m across
    auto& attack = *droid.brain->AddComponent<droids::WheelerAttackMoveController>();
    auto& lost = *droid.brain->AddComponent<droids::ReturnMoveController>();
    droid.ai->behaviourOnSpotted = &attack;
    droid.ai->behaviourOnLostTrack = &lost;
    if (!patrols)
    {
        // Close enough to strike the middle of a car from its bumper, and the thinner forms from nearer.
        attack.targetDistanceMin = 3.5f;
        attack.targetDistanceMax = 4.5f;
        auto& melee = *body.AddComponent<droids::MeleeWeaponAI>();
        melee.weaponTransform = &Child(body, "Claw", Vec3(0.0f, 0.6f, 0.9f));
        melee.cooldown = 0.6f;
        // A point 3.5 m ahead of the claw is 4.4 m ahead of the body's origin, near the far end of
        // the 3.5 to 4.5 m band the droid keeps. Change the reach and the band together, or it may
        // stop where it cannot strike.
        melee._rangeMax = 3.5f;
        melee.damage = 8.0f;
        melee.damageInterval = 0.6f;
        (void)Speaker(body, sounds.melee, false);
        return;
    }
    // From here on the droid is a patroller, with a single barrel placed at its core.
    auto& gun = Gatling(scene, body, sounds.gatling, Vec3(0.0f, 1.0f, 0.8f), {"Core"});
    gun.seek = true;
    gun.seekMaxAngle = 30.0f;
    attack.targetDistanceMin = 6.0f;
    attack.targetDistanceMax = 9.0f;
    // A root object of the scene, not a child of the droid, so the route stays put while the droid
    // moves along it. It takes the post's position but not its yaw, so turning the post does not
    // turn the route.
    GameObject& routeObject = scene.CreateObject(std::string(post.name) + " Route");
    routeObject.GetTransform().SetPosition(post.position);
    auto& route = *routeObject.AddComponent<droids::PatrolRoute>();
    // The points are offsets from the post. They are copied, so the caller's array need not
    // outlive this call.
    route.points = post.route.empty() ? std::vector<Vec3>{Vec3(0.0f), Vec3(10.0f, 0.0f, 0.0f), Vec3(10.0f, 0.0f, 10.0f),
                                                          Vec3(0.0f, 0.0f, 10.0f)}
                                      : std::vector<Vec3>(post.route.begin(), post.route.end());
    auto& drawn = *routeObject.AddComponent<render::LineRenderer>();
    // Local space matches the route's offsets, so the line is drawn around the post; looping joins
    // the last point to the first.
    drawn.SetUseWorldSpace(false);
    drawn.SetLoop(true);
    drawn.SetWidth(0.12f);
    drawn.SetStartColor(Vec4(0.45f, 0.7f, 0.35f, 1.0f));
    drawn.SetEndColor(Vec4(0.45f, 0.7f, 0.35f, 1.0f));
    std::vector<Vec3> line;
    for (const Vec3& p : route.points)
    {
        // Lifted 5 cm so that the line does not flicker against flat ground at the post's height.
        line.push_back(p + Vec3(0.0f, 0.05f, 0.0f));
    }
    drawn.SetPositions(std::move(line));
    // Patrolling belongs to the lost-track behaviour. The melee wheeler uses the same controller
    // without a route.
    lost.patrolRoute = &route;
}

void FitWalker(core::Scene& scene, const Droid& droid, const DevLooks& looks, const DroidSounds& sounds)
{
    GameObject& body = *droid.body;
    auto& rigidbody = *body.AddComponent<physics::Rigidbody>();
    rigidbody.SetKinematic(true); // the navigation agent moves the walker
    auto& capsule = *body.AddComponent<physics::CapsuleCollider>();
    capsule.SetRadius(0.6f);
    capsule.SetHeight(2.4f);
    // At 2.4 m high and centred at 1.2 m, the capsule stands on the body's origin. The agent below
    // has the same 0.6 m radius, so paths leave room for the collider.
    capsule.SetCenter(Vec3(0.0f, 1.2f, 0.0f));
    auto& agent = *body.AddComponent<nav::NavMeshAgent>();
    agent.SetSpeed(3.0f);
    agent.SetRadius(0.6f);
    agent.SetStoppingDistance(0.5f);
    body.AddComponent<droids::WalkerMovementMotor>();
    GameObject& aim = Child(body, "Launcher", Vec3(0.0f, 1.9f, 0.6f));
    auto& launcher = *body.AddComponent<droids::ProjectileWeaponAI>();
    launcher.weaponTransform = &aim;
    launcher.cooldown = 2.5f;
    launcher._rangeMax = 35.0f;
    launcher._fov = 90.0f;
    launcher.projectileTemplate = &RocketTemplate(scene, looks, sounds);
    // Empty transforms 0.35 m to either side of the launcher; the flash below is a single one,
    // midway between them.
    launcher.spawnPositions = {&Child(aim, "PodL", Vec3(-0.35f, 0.0f, 0.0f)),
                               &Child(aim, "PodR", Vec3(0.35f, 0.0f, 0.0f))};
    GameObject& flash = Child(aim, "Flash");
    Particles(flash, Burst(10, 3.0f, 0.2f, 0.4f, Vec4(1.0f, 0.7f, 0.3f, 1.0f)),
              ParticleLook(scene, "Launch Flash", Vec4(1.0f, 0.7f, 0.3f, 1.0f)));
    flash.AddComponent<Boltforge::Utils::ParticleSystemController>()->OnlyDeactivate = true;
    flash.SetActive(false);
    launcher.muzzle = &flash;
    (void)Speaker(body, sounds.rocket, false);
    auto& attack = *droid.brain->AddComponent<droids::WalkerAttackMoveController>();
    // The band keeps the walker well outside its own rockets' 2.5 m blast and well inside the
    // launcher's 35 m range.
    attack.targetDistanceMin = 8.0f;
    attack.targetDistanceMax = 12.0f;
    droid.ai->behaviourOnSpotted = &attack;
    droid.ai->behaviourOnLostTrack = droid.brain->AddComponent<droids::ReturnMoveController>();
}

} // namespace

core::GameObject& BuildDroid(core::Scene& scene, const DroidPost& post)
{
    const DevLooks looks(scene);
    const DroidSounds sounds = LoadDroidSounds(scene.GetEngine());
    const BodyLook look = LookOf(post.kind);
    // Comes before the switch because the Fit functions need the parts, the brain and the AI it
    // returns.
    const Droid droid = BuildFrame(scene, looks, post, look, sounds);
    switch (post.kind)
    {
    case DroidKind::HoverGatling:
        FitHover(scene, droid, sounds);
        break;
    case DroidKind::TurretLaser:
        FitTurret(scene, droid, sounds);
        break;
    case DroidKind::WheelerMelee:
    case DroidKind::Patroller:
        FitWheeler(scene, droid, sounds, post);
        break;
    case DroidKind::WalkerRockets:
        FitWalker(scene, droid, looks, sounds);
        break;
    }
    // The scene owns the body, so the reference is good only while the object exists there.
    return *droid.body;
}

core::GameObject& BuildSubstitute(core::Scene& scene, const Vec3& position)
{
    const DevLooks looks(scene);
    GameObject& player = scene.CreateObject("Substitute");
    player.SetTag("Player");
    player.GetTransform().SetPosition(position);
    // The drawn shape is scaled on its own child, which leaves the player's capsule collider at
    // the size given below.
    GameObject& shape = Child(player, "Shape");
    shape.GetTransform().SetLocalScale(Vec3(1.6f));
    looks.Attach(shape, looks.UnitCapsule(),
                 Kept(scene, looks.Surface("Substitute", Vec4(0.9f, 0.85f, 0.3f, 1.0f), 0.6f)));
    auto& capsule = *player.AddComponent<physics::CapsuleCollider>();
    capsule.SetRadius(0.4f);
    capsule.SetHeight(1.6f);
    auto& body = *player.AddComponent<physics::Rigidbody>();
    body.SetMass(80.0f);
    // All three axes are frozen, so collisions cannot turn or topple the player.
    body.SetConstraints(physics::Constraints::FreezeRotation);
    player.AddComponent<droids::DemoMotor>();
    player.AddComponent<droids::DemoPlayer>();
    auto& health = *player.AddComponent<droids::Health>();
    health.maxHealth = 2000.0f;
    health.health = 2000.0f;
    // The player has no part named "Barrel", so Gatling puts the tip right at the muzzle.
    auto& gun =
        Gatling(scene, player, LoadDroidSounds(scene.GetEngine()).substituteGun, Vec3(0.0f, 0.4f, 0.3f), {"Barrel"});
    // Stronger than a droid's gun: 10 damage every 0.25 s is 40 a second, against 3 every 0.4 s,
    // or 7.5.
    gun.cooldown = 0.25f;
    gun.damagePerShot = 10.0f;
    gun.offset = 0.01f;
    auto& trigger = *player.AddComponent<SubstituteGun>();
    // Muzzle and reach are taken from the finished gun, so the trigger picks targets within the
    // same 30 m the gun can fire.
    trigger.muzzle = gun.weaponTransform;
    trigger.reach = gun._rangeMax;
    return player;
}

} // namespace sf::scenes::dev
