/*
 * Keeps an object's hit points from enabling to destruction. OnEnable sets and arms them,
 * ApplyDamage subtracts, and the hit that brings them to 0 or less calls Destroyed, which hands
 * over to the level dialogs or the wreck holder found by tag.
 */
#include "weapons/damage_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "level/game_dialogs_kr41.h"
#include "weapons/rocket_colision_checker.h"
#include "weapons/tagged.h"

namespace sf::weapons
{
namespace
{

// A destroyed player object stays this long, so its death shows before it goes.
constexpr float kPlayerRemovalSeconds = 1.5f;

} // namespace

int32_t HitPointsForTag(std::string_view tag)
{
    if (tag == "Player")
    {
        return 2000;
    }
    if (tag == "tank")
    {
        return 300;
    }
    return 100;
}

SF_DEFINE_CLASS(DamageManager)

void DamageManager::Describe(Builder& c)
{
    c.Operation("IsArmed", &DamageManager::IsArmed);
    c.Operation("ApplyDamage", &DamageManager::ApplyDamage);
    c.Field("HP", &DamageManager::HP);
    c.Field("checkonetime", &DamageManager::checkonetime);
}

void DamageManager::Start()
{
    checkonetime = true;
}

void DamageManager::OnEnable()
{
    // Runs on each enabling, so an object switched off and on again comes back with full hit
    // points and armed.
    HP = HitPointsForTag(GetGameObject().GetTag());
    checkonetime = true;
}

void DamageManager::ApplyDamage(int damage)
{
    // The test is below 0, not at 0. A tank at 300 hit for 300 stands at 0; a further hit of 50
    // still sounds and leaves -50, and hits after that are ignored.
    if (HP < 0)
    {
        return;
    }
    if (!HitSound.empty())
    {
        // The upper bound is exclusive, so the pick stays a valid index; the list must not be
        // empty here.
        const auto pick = static_cast<size_t>(GetRandom().Range(0, static_cast<int>(HitSound.size())));
        audio::PlayClipAtPoint(GetEngine(), HitSound[pick], GetTransform().GetPosition());
    }
    HP -= damage;
    if (HP <= 0 && checkonetime)
    {
        Destroyed();
    }
}

void DamageManager::Destroyed()
{
    // Disarmed first, the player included: a second hit on a body already at 0 must not fail the level again.
    checkonetime = false;
    core::GameObject& object = GetGameObject();
    if (object.CompareTag("Player"))
    {
        Destroy(object, kPlayerRemovalSeconds);
        if (auto* dialogs = FindOnTagged<level::GameDialogs_KR41>(*this, "MainCamera"))
        {
            dialogs->Dia_Failed();
        }
        return;
    }
    if (auto* wrecks = FindOnTagged<RocketColisionChecker>(*this, "controls"))
    {
        wrecks->show_damgaecar(core::Ref<core::GameObject>(&object));
    }
}

} // namespace sf::weapons
