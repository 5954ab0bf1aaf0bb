/*
 * Two independent scripts. One reads a saved choice a single time, at start, and uses it as a
 * common index into two parallel arrays; the other turns its object on each update from the speed
 * of a referenced vehicle.
 */
#include "player/robot_material.h"

#include "engine/anim/animator.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/preference_store.h"
#include "platform/vehicle_controller.h"
#include "state/level_index.h"

namespace sf::player
{

SF_DEFINE_CLASS(RobotMaterial)

void RobotMaterial::Describe(Builder& c)
{
    c.Field("Robo", &RobotMaterial::Robo);
}

void RobotMaterial::Start()
{
    const int choice = GetGameObject().GetEngine().GetPrefs().GetInt(state::kKeyRobot);
    // Checked before the cast, where a negative number would become a huge index; Robo's size also
    // bounds Avatar, as both hold three.
    if (choice < 0 || choice >= static_cast<int>(Robo.size()))
    {
        return;
    }
    const auto index = static_cast<size_t>(choice);
    if (auto* animator = GetGameObject().GetComponent<anim::Animator>())
    {
        animator->SetAvatar(Avatar[index]);
    }
    if (Robo[index])
    {
        Robo[index]->SetActive(true);
    }
}

SF_DEFINE_CLASS(Transformback_Tire)

void Transformback_Tire::Describe(Builder& c)
{
    c.Field("bikeScript", &Transformback_Tire::bikeScript);
}

void Transformback_Tire::Update()
{
    if (!bikeScript)
    {
        return;
    }
    // The fixed step, not the frame time: the turn per frame is the same at any frame rate.
    const float degrees = Time().fixedDeltaTime * 10.0f * bikeScript->GetCurrentSpeed();
    // A fixed step of 0.02 and a speed of 30 give 6 degrees.
    GetGameObject().GetTransform().Rotate(core::Vec3(degrees, 0.0f, 0.0f), false);
}

} // namespace sf::player
