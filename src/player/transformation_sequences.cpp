// The two staged changes of RoboTransformControler_KR41: from the robot (the new form is already current and
// hidden) and from a vehicle (the old form stays current, frozen, until the arrival). Waits count game time, so a
// paused game holds a change at its wait. Every arrival leaves exactly one form shown, with one camera behaviour
// following it, and the HUD back.

#include "engine/physics/rigidbody.h"
#include "platform/virtual_joystick.h"
#include "player/robo_transform_controler_kr41.h"

namespace sf::player
{
namespace
{

constexpr float kHelicopterLift = 24.0f;
constexpr float kPlaneLift = 34.0f;

} // namespace

void RoboTransformControler_KR41::starttransformation(std::string setobj)
{
    (void)StartSequence(RobotPathSequence(std::move(setobj)));
}

void RoboTransformControler_KR41::starttransformation2(std::string setobj)
{
    (void)StartSequence(VehiclePathSequence(std::move(setobj)));
}

void RoboTransformControler_KR41::ShowEffects(float lift)
{
    for (const core::Ref<core::GameObject>& effect : transformeffects)
    {
        if (effect)
        {
            Lift(*effect, lift);
            effect->SetActive(true);
        }
    }
}

void RoboTransformControler_KR41::HideEffects() const
{
    for (const core::Ref<core::GameObject>& effect : transformeffects)
    {
        if (effect)
        {
            effect->SetActive(false);
        }
    }
}

// A flying form shown `lift` above the spot, flown with the joystick along its own nose, the follow camera behind
// it. (The robot path used to leave the orbit camera on the hidden robot; the follow camera takes over instead.)
void RoboTransformControler_KR41::ArriveFlying(FormSlot slot, float lift, float distance, float height)
{
    core::GameObject* form = Player(slot);
    if (form == nullptr)
    {
        return;
    }
    form->SetActive(true);
    Lift(*form, lift);
    if (p_joystick)
    {
        p_joystick->SetActive(true);
    }
    CameraSwitch(form, distance, height);
    FollowWith(Follow::SmoothFollow);
    if (platform::VirtualJoystick* joystick = Joystick())
    {
        joystick->verticalDrive = platform::JoystickDrive::LocalForward;
    }
}

core::Sequence RoboTransformControler_KR41::RobotPathSequence(std::string setobj)
{
    co_await core::wait(0.0f);
    co_await core::wait(1.0f);
    ShowEffects(8.0f);
    co_await core::wait(1.5f);

    if (Animrobot)
    {
        Animrobot->SetActive(false);
    }
    if (robotTransform)
    {
        robotTransform->SetActive(false);
    }
    HideEffects();
    core::GameObject* form = current_obj.Get();
    if (form != nullptr)
    {
        if (setobj == "car" || setobj == "truck")
        {
            CameraSwitch(Player(FormSlot::RoadVehicle), 10.0f, 4.0f);
            form->SetActive(true);
            SwitchOnDriverInput(form);
            Lift(*form, 1.0f);
        }
        else if (setobj == "bike")
        {
            // The bike chase camera alone: the orbit camera would go on circling the hidden robot.
            FollowWith(Follow::BikeChase);
            form->SetActive(true);
            SwitchOnDriverInput(form);
        }
        else if (setobj == "helicopter")
        {
            ArriveFlying(FormSlot::Helicopter, kHelicopterLift, 27.5f, 10.0f);
        }
        else if (setobj == "plane")
        {
            ArriveFlying(FormSlot::Plane, kPlaneLift, 15.0f, 5.0f);
        }
        SetKinematic(form, false);
    }
    ShowUI();
    // The map follows the form the player now drives, not the one it was pointed at for the change.
    TrackOnMinimap(current_obj.Get());
    m_transforming = false;
}

core::Sequence RoboTransformControler_KR41::VehiclePathSequence(std::string setobj)
{
    co_await core::wait(2.0f);
    ShowEffects(2.0f);
    co_await core::wait(1.5f);

    HideEffects();
    if (current_obj)
    {
        current_obj->SetActive(false);
    }
    ShowUI();
    FormSlot slot = FormSlot::Robot;
    if (setobj == "car" || setobj == "truck")
    {
        slot = FormSlot::RoadVehicle;
    }
    else if (setobj == "helicopter")
    {
        slot = FormSlot::Helicopter;
    }
    else if (setobj == "plane")
    {
        slot = FormSlot::Plane;
    }
    else if (setobj == "bike")
    {
        slot = FormSlot::Bike;
    }
    core::GameObject* form = Player(slot);
    current_obj = form;
    if (form != nullptr)
    {
        form->GetTransform().SetPosition(resetpositon);
        switch (slot)
        {
        case FormSlot::RoadVehicle:
        case FormSlot::Bike:
            // The bike arrives as the robot path brings it: its overlay and chase camera, driver input on.
            form->SetActive(true);
            SetActive(Entry(playercanvas, slot == FormSlot::Bike ? 1 : 0), true);
            if (slot == FormSlot::Bike)
            {
                FollowWith(Follow::BikeChase);
            }
            else
            {
                CameraSwitch(form, 10.0f, 4.0f);
                FollowWith(Follow::SmoothFollow);
            }
            SwitchOnDriverInput(form);
            break;
        case FormSlot::Helicopter:
        case FormSlot::Plane:
        {
            const bool helicopter = slot == FormSlot::Helicopter;
            ArriveFlying(slot, helicopter ? kHelicopterLift : kPlaneLift, helicopter ? 27.5f : 15.0f,
                         helicopter ? 10.0f : 5.0f);
            if (platform::VirtualJoystick* joystick = Joystick())
            {
                joystick->verticalSpeed = helicopter ? kHelicopterSpeedFromVehicle : kPlaneSpeedFromVehicle;
            }
            break;
        }
        case FormSlot::Robot:
            form->SetActive(true);
            SetActive(p_joystick.Get(), true);
            CameraSwitch(Entry(playercams, 0), 27.5f, 10.0f);
            FollowWith(Follow::Orbit);
            SetKinematic(form, false);
            SetActive(Animrobot.Get(), false);
            break;
        }
        form->GetTransform().SetEulerAngles(resetrotation);
        if (slot != FormSlot::Robot)
        {
            SetKinematic(form, false);
        }
    }
    TrackOnMinimap(current_obj.Get());
    m_transforming = false;
}

} // namespace sf::player
