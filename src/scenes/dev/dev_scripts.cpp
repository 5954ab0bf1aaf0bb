/*
 * Drives the moving and interactive parts of the development scenes, with the scripts working
 * independently of one another. Some react to trigger events or poll input in Update, while others
 * act only when an operation is called on them. Input and operations lead to the same method, so a
 * key press and a button have the same effect. References to other objects are looked up at each
 * use, and an empty one skips that part of the work.
 */
#include "scenes/dev/dev_scripts.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/clock.h"
#include "engine/core/default_actions.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "scenes/dev/droid_arena_scripts.h"
#include "scenes/dev/scenarios/dev_stage.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace sf::scenes::dev
{

// [SECTION] TriggerZoneLight

SF_DEFINE_CLASS(TriggerZoneLight)

void TriggerZoneLight::Describe(Builder& c)
{
    c.Field("inside", &TriggerZoneLight::inside);
    c.Field("entered", &TriggerZoneLight::entered);
    c.Field("exited", &TriggerZoneLight::exited);
}

// Puts the colours in step with the count before the first trigger event arrives.
void TriggerZoneLight::Start()
{
    ShowState();
}

void TriggerZoneLight::OnTriggerEnter(physics::Collider& /*other*/)
{
    ++inside;
    ++entered;
    ShowState();
}

void TriggerZoneLight::OnTriggerExit(physics::Collider& /*other*/)
{
    --inside;
    ++exited;
    ShowState();
}

// Derives both colours from the count rather than from the last event. With two colliders inside,
// one leaving brings the count to 1 and the zone stays lit; it goes idle when the second leaves.
void TriggerZoneLight::ShowState()
{
    auto* renderer = GetGameObject().GetComponent<render::MeshRenderer>();
    render::Material* material = renderer != nullptr ? renderer->GetMaterial() : nullptr;
    if (material == nullptr)
    {
        return;
    }
    const bool lit = inside > 0;
    material->SetMainColor(lit ? litColor : idleColor);
    material->SetColor("_EmissionColor", lit ? core::Vec4(0.2f, 0.8f, 0.3f, 1.0f) : core::Vec4(0.0f));
}

// [SECTION] BallThrower

SF_DEFINE_CLASS(BallThrower)

void BallThrower::Describe(Builder& c)
{
    c.Operation("Throw", &BallThrower::Throw);
    c.Field("speed", &BallThrower::speed);
    c.Field("spread", &BallThrower::spread);
    c.Field("thrown", &BallThrower::thrown);
}

void BallThrower::Update()
{
    if (GetInput().IsActionPressed(core::kActionDevTrigger))
    {
        Throw();
    }
}

// Solves the arc from a fixed horizontal speed: distance gives the flight time, and that gives the
// vertical speed. The target must be horizontally apart from the launch point and the speed above
// zero, since both end up as divisors.
void BallThrower::Throw()
{
    const core::Vec3 aim = target + core::Vec3(GetRandom().Range(-spread, spread), 0.0f, 0.0f);
    const core::Vec3 offset = aim - launchPoint;
    const float horizontal = std::sqrt(offset.x * offset.x + offset.z * offset.z);
    // With the default speed of 14, a level target 14 m away takes 1 s to reach and needs an
    // upward speed of 0.5 * 9.81 * 1 = 4.905 m/s.
    const float flightTime = horizontal / speed;
    // The vertical speed that brings the ball down onto the target after flightTime under gravity.
    constexpr float kGravity = 9.81f;
    const float up = offset.y / flightTime + 0.5f * kGravity * flightTime;
    const core::Vec3 velocity(offset.x / flightTime, up, offset.z / flightTime);

    // The count is raised only at the end, so the first ball is named "Ball 0".
    core::GameObject& ball = GetGameObject().GetScene().CreateObject("Ball " + std::to_string(thrown));
    ball.GetTransform().SetPosition(launchPoint);
    ball.GetTransform().SetLocalScale(core::Vec3(2.0f * radius));
    ball.AddComponent<physics::SphereCollider>()->SetMaterial({.friction = 0.5f, .bounciness = 0.3f});
    auto& body = *ball.AddComponent<physics::Rigidbody>();
    body.SetMass(mass);
    // An impulse changes velocity by impulse over mass, so multiplying by mass gives the same arc
    // for a ball of any weight.
    body.AddForce(velocity * mass, physics::ForceMode::Impulse);
    const DevLooks looks(GetGameObject().GetScene());
    looks.Attach(ball, looks.UnitSphere(), looks.Surface("Thrown Ball", core::Vec4(0.95f, 0.95f, 0.98f, 1.0f), 0.7f));
    Destroy(ball, lifetime);
    ++thrown;
}

// [SECTION] Wanderer

SF_DEFINE_CLASS(Wanderer)

void Wanderer::Describe(Builder& c)
{
    c.Operation("NextGoal", &Wanderer::NextGoal);
    c.Field("reached", &Wanderer::reached);
    c.Field("arriveDistance", &Wanderer::arriveDistance);
    c.Field("goal", &Wanderer::goal);
}

void Wanderer::Start()
{
    NextGoal();
}

// Tries up to 16 random points and keeps the first that is far enough away and that the agent
// accepts. If all fail, the goal is unchanged and Update tries again on the next frame.
void Wanderer::NextGoal()
{
    auto* agent = GetGameObject().GetComponent<nav::NavMeshAgent>();
    if (agent == nullptr)
    {
        return;
    }
    // Cleared before the search so that a failed search leaves the flag false, which is what makes
    // Update retry.
    m_walking = false;
    // A few tries: a point inside a block has no mesh near it and is refused.
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const core::Vec3 candidate(GetRandom().Range(-areaHalfExtent.x, areaHalfExtent.x), 0.0f,
                                   GetRandom().Range(-areaHalfExtent.y, areaHalfExtent.y));
        const core::Vec3 here = GetTransform().GetPosition();
        // Distance is measured on the ground plane and compared squared, so 16 means 4 m. A point
        // 3 m off in x and 2 m in z gives 13 and is skipped before the agent is asked to go there.
        const float dx = candidate.x - here.x;
        const float dz = candidate.z - here.z;
        // Goals close by make dull walks.
        if (dx * dx + dz * dz < 16.0f || !agent->SetDestination(candidate))
        {
            continue;
        }
        // Read back from the agent, so that arrival, marker and drawn line all use the agent's
        // destination rather than the random candidate.
        goal = agent->GetDestination();
        m_walking = true;
        if (core::GameObject* marker = goalMarker.Get())
        {
            marker->GetTransform().SetPosition(goal);
        }
        return;
    }
}

void Wanderer::Update()
{
    auto* agent = GetGameObject().GetComponent<nav::NavMeshAgent>();
    if (agent == nullptr)
    {
        return;
    }
    if (!m_walking)
    {
        NextGoal();
        return;
    }
    // Waiting here keeps a path still being computed from being taken for a lost one by the
    // HasPath test below. The line drawn earlier stays as it is meanwhile.
    if (agent->IsPathPending())
    {
        return;
    }
    const core::Vec3 here = GetTransform().GetPosition();
    const float dx = goal.x - here.x;
    const float dz = goal.z - here.z;
    // Height is left out, so the agent's own offset above the ground cannot prevent arrival. The
    // default 0.35 m is compared as 0.1225.
    if (dx * dx + dz * dz <= arriveDistance * arriveDistance)
    {
        // The count stops at the largest int, as going past it would be undefined behaviour.
        reached = reached < std::numeric_limits<int>::max() ? reached + 1 : reached;
        NextGoal();
    }
    else if (!agent->HasPath())
    {
        // The path ended short of the goal (another agent in the way at the end): walk somewhere else.
        NextGoal();
    }
    DrawPath();
}

// Searches the mesh anew on each call instead of asking the agent for its path, so the line starts
// at the agent's present position and its corners can be raised and moved out freely.
void Wanderer::DrawPath()
{
    render::LineRenderer* line = pathLine.Get();
    auto* navigation = GetEngine().GetSubsystem<nav::NavigationSystem>();
    const nav::NavMesh* mesh = navigation != nullptr ? navigation->GetNavMesh() : nullptr;
    if (line == nullptr || mesh == nullptr)
    {
        return;
    }
    // The path still to walk, from where the agent stands, just above the ground so it is not hidden in it.
    nav::NavPath path = mesh->FindPath(GetTransform().GetPosition(), goal);
    for (core::Vec3& corner : path.corners)
    {
        corner.y += 0.06f;
    }
    line->SetPositions(std::move(path.corners));
}

// [SECTION] AnimatorSwitch

SF_DEFINE_CLASS(AnimatorSwitch)

void AnimatorSwitch::Describe(Builder& c)
{
    c.Operation("Toggle", &AnimatorSwitch::Toggle);
    c.Field("animator", &AnimatorSwitch::animator);
}

void AnimatorSwitch::Toggle()
{
    if (anim::Animator* target = animator.Get())
    {
        // The present value is read from the animator itself, so no second copy of the state can
        // drift from it.
        target->SetBool("Active", !target->GetBool("Active"));
    }
}

void AnimatorSwitch::Update()
{
    if (GetInput().IsActionPressed(core::kActionDevTrigger))
    {
        Toggle();
    }
}

// [SECTION] SoundBoard

SF_DEFINE_CLASS(SoundBoard)

void SoundBoard::Describe(Builder& c)
{
    c.Operation("Play", &SoundBoard::Play);
    c.Field("effects", &SoundBoard::effects);
    c.Field("hum", &SoundBoard::hum);
}

// "hum" is handled first and toggles its own source, so it never reaches the clip lookup. Other
// names are looked up in the mixer and played as one-shots on the shared effects source.
void SoundBoard::Play(std::string name)
{
    if (name == "hum")
    {
        if (audio::AudioSource* source = hum.Get())
        {
            source->IsPlaying() ? source->Stop() : source->Play();
        }
        return;
    }
    auto* system = GetEngine().GetSubsystem<audio::AudioSystem>();
    audio::AudioSource* source = effects.Get();
    if (system == nullptr || source == nullptr)
    {
        return;
    }
    const audio::ClipHandle clip = system->GetMixer().FindClip(name);
    if (!clip.IsNull())
    {
        source->PlayOneShot(clip);
    }
}

// [SECTION] Orbiter

SF_DEFINE_CLASS(Orbiter)

void Orbiter::Describe(Builder& c)
{
    c.Field("radius", &Orbiter::radius);
    c.Field("degreesPerSecond", &Orbiter::degreesPerSecond);
    c.Field("angleDeg", &Orbiter::angleDeg);
}

void Orbiter::Start()
{
    Place();
}

void Orbiter::Update()
{
    // Wrapping keeps the angle small, so float precision does not fade over a long run: 350 plus a
    // step of 20 becomes 10. A negative rate works too, as fmod keeps the sign.
    angleDeg = std::fmod(angleDeg + degreesPerSecond * Time().deltaTime, 360.0f);
    Place();
}

void Orbiter::Place()
{
    const float a = angleDeg * core::kDeg2Rad;
    // The position is computed from the angle each time rather than stepped from the last one, so
    // the circle does not drift.
    GetTransform().SetPosition(center + core::Vec3(std::cos(a) * radius, 0.0f, std::sin(a) * radius));
}

// [SECTION] ClickCounter

SF_DEFINE_CLASS(ClickCounter)

void ClickCounter::Describe(Builder& c)
{
    c.Operation("Count", &ClickCounter::Count);
    c.Field("clicks", &ClickCounter::clicks);
    c.Field("label", &ClickCounter::label);
}

void ClickCounter::Count()
{
    // Counted even without a label. A count of 1 reads "time", any other count "times".
    ++clicks;
    if (ui::Text* text = label.Get())
    {
        text->SetText("Pressed <b>" + std::to_string(clicks) + "</b> " + (clicks == 1 ? "time" : "times"));
    }
}

// The returned classes are dropped, as the calls are made for their side effect. The last two
// scripts come from the droid arena.
void RegisterDevClasses()
{
    (void)TriggerZoneLight::StaticClass();
    (void)BallThrower::StaticClass();
    (void)Wanderer::StaticClass();
    (void)AnimatorSwitch::StaticClass();
    (void)SoundBoard::StaticClass();
    (void)Orbiter::StaticClass();
    (void)ClickCounter::StaticClass();
    (void)BlastDamage::StaticClass();
    (void)SubstituteGun::StaticClass();
}

} // namespace sf::scenes::dev
