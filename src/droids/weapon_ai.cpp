/*
 * Runs the shared firing cycle and aiming of droid weapons. Fire passes the cooldown and CanFire,
 * stamps the time, gives the cues and starts FireSequence, which holds the firing flag until the
 * shot is over. IsInRange and Seek both work from the muzzle and the target's collider box, so a
 * target without a collider is neither in range nor aimed at.
 */
#include "droids/weapon_ai.h"

#include "droids/sight.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "platform/captions.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Boltforge::IronMites
{

using sf::core::Vec3;

SF_DEFINE_CLASS(WeaponAI)

void WeaponAI::Describe(Builder& c)
{
    c.Operation("Fire", &WeaponAI::Fire);
    c.Field("weaponTransform", &WeaponAI::weaponTransform);
    c.Field("cooldown", &WeaponAI::cooldown);
    c.Field("seek", &WeaponAI::seek);
    c.Field("seekSpeed", &WeaponAI::seekSpeed);
    c.Field("seekMaxAngle", &WeaponAI::seekMaxAngle);
    c.Field("_animator", &WeaponAI::_animator);
    c.Field("_rangeMax", &WeaponAI::_rangeMax);
    c.Field("_rangeMin", &WeaponAI::_rangeMin);
    c.Field("_fov", &WeaponAI::_fov);
}

void WeaponAI::Awake()
{
    if (!weaponTransform)
    {
        weaponTransform = &GetGameObject();
    }
    // Lets the weapon fire at once: with a cooldown of 2 the stamp is -2, and at time 0 the sum 0
    // is not above 0. Set before OnCreated so that derived kinds can rely on it.
    _lastFireTime = -cooldown;
    OnCreated();
}

sf::core::Transform& WeaponAI::Muzzle() const
{
    return weaponTransform ? weaponTransform->GetTransform() : GetTransform();
}

const sf::core::Component* WeaponAI::OwnBody() const
{
    return GetGameObject().GetComponentInParent<sf::physics::Rigidbody>();
}

bool WeaponAI::IsInRange(sf::core::Transform& target)
{
    const auto* collider = target.GetGameObject().GetComponent<sf::physics::Collider>();
    return collider != nullptr && Sight::IsVisible(ColliderBounds(*collider), Muzzle(), fov(), rangeMin(), rangeMax());
}

bool WeaponAI::IsCoolingDown() const
{
    return _lastFireTime + cooldown > Time().time;
}

void WeaponAI::Fire()
{
    if (IsCoolingDown() || !CanFire())
    {
        return;
    }
    _isFiring = true;
    // The cooldown counts from the start of the shot, not its end.
    _lastFireTime = Time().time;
    if (_animator)
    {
        _animator->SetTrigger("fire");
    }
    if (auto* audio = GetGameObject().GetComponent<sf::audio::AudioSource>())
    {
        audio->PlayOneShot(audio->clip);
    }
    sf::platform::ShowCaption(GetEngine(), "[Incoming fire]");
    StartSequence(FireSequence());
}

sf::core::Sequence WeaponAI::FireSequence()
{
    // Holds the flag for one frame. An override must call FinishFiring itself, or CanFire here
    // stays false and the weapon never fires again.
    co_await sf::core::next_frame();
    _isFiring = false;
}

void WeaponAI::Seek(sf::core::Transform& target)
{
    const auto* collider = target.GetGameObject().GetComponent<sf::physics::Collider>();
    if (!seek || collider == nullptr)
    {
        return;
    }
    sf::core::Transform& muzzle = Muzzle();
    const Vec3 d = ColliderBounds(*collider).center - muzzle.GetPosition();
    // A target exactly at the muzzle gives no direction to look in.
    if (glm::dot(d, d) <= 0.0f)
    {
        return;
    }
    float pitch = std::fmod(sf::core::ToEuler(sf::core::LookRotation(d)).x, 360.0f);
    if (pitch < 0.0f)
    {
        pitch += 360.0f;
    }
    // Angles above 180 are pitches on the other side of zero. With seekMaxAngle 30, 20 stays 20,
    // while -50 becomes 310 and is clamped to 330, which is -30.
    pitch = pitch > 180.0f ? std::clamp(pitch, 360.0f - seekMaxAngle, 360.0f) : std::clamp(pitch, 0.0f, seekMaxAngle);
    // Replaces the muzzle's whole local rotation, so any yaw or roll set on it is lost.
    muzzle.SetLocalRotation(sf::core::Euler(pitch, 0.0f, 0.0f));
}

} // namespace Boltforge::IronMites
