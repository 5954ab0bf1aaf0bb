/*
 * Replaces a droid with debris, then burns, fades and removes that debris; a second script clears
 * away finished particle effects. SetTarget poses the debris on the droid, switches one off and
 * the other on, and hands the motion over. The Destruction sequence, begun in Start, does the rest
 * over many frames, while Update may destroy the debris earlier if the player comes near and
 * leaves again. The particle controller works independently: it polls from OnEnable on and removes
 * its object once no particles are left.
 */
#include "droids/droid_destroyer.h"

#include "droids/sensing_sphere.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Boltforge::IronMites
{
namespace
{
constexpr float kFadePerSecond = 0.25f;

void CollectInOrder(const sf::core::Transform& root, std::vector<const sf::core::Transform*>& out)
{
    // Parents go in before their children, so AlignToTransform poses a piece after its ancestors;
    // the other way round, moving a parent would drag pieces already placed.
    out.push_back(&root);
    for (const sf::core::Transform* child : root.GetChildren())
    {
        CollectInOrder(*child, out);
    }
}
} // namespace

SF_DEFINE_CLASS(DroidDestroyer)

void DroidDestroyer::Describe(Builder& c)
{
    c.Field("_rigidbody", &DroidDestroyer::_rigidbody);
    c.Field("effect", &DroidDestroyer::effect);
    c.Field("partsToDestroy", &DroidDestroyer::partsToDestroy);
    c.Field("burnEffects", &DroidDestroyer::burnEffects);
    c.Field("deactivateOnly", &DroidDestroyer::deactivateOnly);
    c.Field("destructionDelay", &DroidDestroyer::destructionDelay);
    c.Field("destructionSpeed", &DroidDestroyer::destructionSpeed);
    c.Field("addTorque", &DroidDestroyer::addTorque);
    c.Field("torqueScale", &DroidDestroyer::torqueScale);
    c.Field("mode", &DroidDestroyer::mode);
}

void DroidDestroyer::AlignToTransform(const sf::core::Transform& target, sf::core::Transform& ragdoll)
{
    std::vector<const sf::core::Transform*> targets;
    std::vector<const sf::core::Transform*> pieces;
    CollectInOrder(target, targets);
    CollectInOrder(ragdoll, pieces);
    for (const sf::core::Transform* piece : pieces)
    {
        // Pieces pair up by name: the first match in the target's order wins, so duplicate names
        // share one pose, and a piece without a match keeps its own.
        const std::string& name = piece->GetGameObject().GetName();
        for (const sf::core::Transform* part : targets)
        {
            if (part->GetGameObject().GetName() == name)
            {
                auto& writable = const_cast<sf::core::Transform&>(*piece);
                writable.SetPosition(part->GetPosition());
                writable.SetRotation(part->GetRotation());
                break;
            }
        }
    }
}

void DroidDestroyer::SetTarget(sf::core::Transform& target)
{
    GetGameObject().SetActive(false);
    AlignToTransform(target, GetTransform());
    if (!_rigidbody)
    {
        _rigidbody = GetGameObject().GetComponent<sf::physics::Rigidbody>();
    }
    const auto* droidBody = target.GetGameObject().GetComponent<sf::physics::Rigidbody>();
    const bool inherits = _rigidbody && droidBody != nullptr;
    // Read while the droid is still on, because it is switched off before the debris's body can
    // take the values.
    const sf::core::Vec3 velocity = inherits ? droidBody->GetVelocity() : sf::core::Vec3(0.0f);
    const sf::core::Vec3 spin = inherits ? droidBody->GetAngularVelocity() : sf::core::Vec3(0.0f);
    target.GetGameObject().SetActive(false);
    GetGameObject().SetActive(true);
    // The debris's body exists only once it is on, so the droid's motion is handed over afterwards.
    if (!inherits)
    {
        return;
    }
    _rigidbody->SetVelocity(velocity);
    if (addTorque)
    {
        // A random spin takes the place of the inherited one. A zero sample cannot be normalised,
        // so it falls back to the up axis.
        sf::core::Vec3 axis = GetRandom().InsideUnitSphere();
        axis = glm::dot(axis, axis) > 0.0f ? glm::normalize(axis) : sf::core::Vec3(0.0f, 1.0f, 0.0f);
        _rigidbody->AddTorque(GetTransform().TransformDirection(axis) * torqueScale, mode);
    }
    else
    {
        _rigidbody->SetAngularVelocity(spin);
    }
}

void DroidDestroyer::Start()
{
    StartSequence(Destruction());
}

void DroidDestroyer::OnDestroy()
{
    material.Release();
    fading.Release();
}

void DroidDestroyer::Update()
{
    const auto* reach = GetGameObject().GetComponent<SensingSphere>();
    const sf::core::GameObject* found = ActivePlayer(*this, player);
    // Leaving is what counts: debris the player has not come near stays until its sequence ends,
    // and without a SensingSphere this check removes nothing. A player that can no longer be found
    // counts as having left.
    const bool inside = reach != nullptr && found != nullptr && reach->Contains(*found);
    if (playerInside && !inside)
    {
        Destroy(GetGameObject());
    }
    playerInside = inside;
}

sf::core::Sequence DroidDestroyer::Destruction()
{
    co_await sf::core::wait(1.0f);
    if (_rigidbody)
    {
        _rigidbody->SetKinematic(false);
    }
    material.Take(GetGameObject(), false);
    if (effect)
    {
        effect->SetActive(true);
    }
    // Without a material the burn starts at 0 and the loop below still runs, as a plain timer. At
    // a destructionSpeed of 0.5 a burn from 0 takes about two seconds.
    float burn = material.Get() != nullptr ? material.Get()->GetFloat("_BurnLevel") : 0.0f;
    if (destructionSpeed <= 0.0f && burn < 1.0f)
    {
        // A debris that would never finish burning is burnt at once instead of staying forever.
        Log(sf::LogLevel::Debug, "droids.debris-no-burn", "debris \"{}\" has no destructionSpeed; burnt at once",
            GetGameObject().GetName());
        burn = 1.0f;
    }
    while (burn < 1.0f)
    {
        burn += Time().deltaTime * destructionSpeed;
        if (material.Get() != nullptr)
        {
            material.Get()->SetFloat("_BurnLevel", burn);
        }
        co_await sf::core::next_frame();
    }
    for (auto& part : partsToDestroy)
    {
        if (part)
        {
            part->SetActive(false);
        }
    }
    for (auto& burnt : burnEffects)
    {
        if (burnt)
        {
            burnt->SetActive(true);
        }
    }
    if (burnMaterial)
    {
        fading.Take(GetGameObject(), false, burnMaterial);
    }
    for (auto* body : GetGameObject().GetComponentsInChildren<sf::physics::Rigidbody>(true))
    {
        GetEngine().Destroy(*body);
    }
    // With its solid colliders gone the fading debris no longer blocks anything; triggers are
    // kept.
    for (auto* collider : GetGameObject().GetComponentsInChildren<sf::physics::Collider>(true))
    {
        if (!collider->IsTrigger())
        {
            GetEngine().Destroy(*collider);
        }
    }
    float visibility = fading.Get() != nullptr ? fading.Get()->GetFloat("_Visibility") : 1.0f;
    // From 1 the fade takes about four seconds at 0.25 a second, and just as long when no
    // burnMaterial is set.
    while (visibility > 0.0f)
    {
        visibility -= kFadePerSecond * Time().deltaTime;
        if (fading.Get() != nullptr)
        {
            fading.Get()->SetFloat("_Visibility", visibility);
        }
        co_await sf::core::next_frame();
    }
    co_await sf::core::wait(1.0f);
    if (deactivateOnly)
    {
        GetGameObject().SetActive(false);
    }
    else
    {
        Destroy(GetGameObject());
    }
}

} // namespace Boltforge::IronMites

namespace Boltforge::Utils
{

SF_DEFINE_CLASS(ParticleSystemController)

void ParticleSystemController::Describe(Builder& c)
{
    c.Operation("CheckIfAlive", &ParticleSystemController::CheckIfAlive);
    c.Field("checkFrequency", &ParticleSystemController::checkFrequency);
    c.Field("OnlyDeactivate", &ParticleSystemController::OnlyDeactivate);
}

void ParticleSystemController::OnEnable()
{
    CheckIfAlive();
}

void ParticleSystemController::CheckIfAlive()
{
    StartSequence(CheckSequence());
}

sf::core::Sequence ParticleSystemController::CheckSequence()
{
    while (true)
    {
        // checkFrequency is the wait in seconds between checks, not a rate. Waiting first gives
        // the effect time to emit before an empty count can end it.
        co_await sf::core::wait(checkFrequency);
        const auto systems = GetGameObject().GetComponentsInChildren<sf::render::ParticleSystem>();
        // any_of is false for an empty list, so an object without particle systems is removed
        // after the first wait.
        const bool alive = std::any_of(systems.begin(), systems.end(),
                                       [](const sf::render::ParticleSystem* p) { return p->GetParticleCount() > 0; });
        if (!alive)
        {
            break;
        }
    }
    if (OnlyDeactivate)
    {
        GetGameObject().SetActive(false);
    }
    else
    {
        Destroy(GetGameObject());
    }
}

} // namespace Boltforge::Utils
