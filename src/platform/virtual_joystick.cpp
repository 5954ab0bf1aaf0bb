/*
 * Merges a pointer drag with the move actions into one pair of axes per frame, then passes them on
 * in a fixed order: to the virtual driving axes, the knob, the scene's listeners and the driven
 * target. m_dragging follows the pointer, while m_moving remembers whether the last frame was
 * pushed, which is how the end of a push is noticed. Disabling the stick closes both states.
 */
#include "platform/virtual_joystick.h"

#include "engine/core/clock.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "platform/drive_input.h"

#include <algorithm>

namespace sf::platform
{

SF_DEFINE_CLASS(VirtualJoystick)

void VirtualJoystick::Describe(Builder& c)
{
    c.Field("joystickName", &VirtualJoystick::joystickName);
    c.Field("stickBase", &VirtualJoystick::stickBase);
    c.Field("stickKnob", &VirtualJoystick::stickKnob);
    c.Field("driveTargets", &VirtualJoystick::driveTargets);
    c.Field("verticalDrive", &VirtualJoystick::verticalDrive);
    c.Field("verticalSpeed", &VirtualJoystick::verticalSpeed);
    c.Field("turnDegreesPerSecond", &VirtualJoystick::turnDegreesPerSecond);
    c.Field("liftSpeed", &VirtualJoystick::liftSpeed);
    c.Field("feedInputAxes", &VirtualJoystick::feedInputAxes);
}

core::GameObject* VirtualJoystick::CurrentTarget() const
{
    for (const core::Ref<core::GameObject>& target : driveTargets)
    {
        // The list order is the priority. The search runs again on each call, so control passes
        // over as soon as another target becomes the first active one.
        if (target && target->IsActiveInHierarchy())
        {
            return target.Get();
        }
    }
    return nullptr;
}

void VirtualJoystick::OnDisable()
{
    // A hidden stick lets go: its listeners hear the end of the push, and it starts at rest when shown again.
    if (m_moving)
    {
        // The event carries m_axes, so they are zeroed before the move-end goes out.
        m_axes = core::Vec2(0.0f);
        Send(true);
    }
    if (m_dragging)
    {
        // Virtual axes were written during the drag; without this they would keep the last push
        // after the stick is hidden.
        FeedInputAxes(core::Vec2(0.0f));
    }
    m_axes = core::Vec2(0.0f);
    m_dragging = false;
    m_moving = false;
    ShowKnob();
}

void VirtualJoystick::Update()
{
    // Taken before ReadDrag, which overwrites m_dragging. On the release frame the drag is over
    // but wasDragging is still true, so zeros are written once and the driving axes do not stay at
    // the last push.
    const bool wasDragging = m_dragging;
    const core::Vec2 drag = ReadDrag();
    if (m_dragging || wasDragging)
    {
        FeedInputAxes(drag);
    }
    // A driving stick shows the keys and pad through the axes it reads; a dragged one shows the pointer.
    m_axes = m_dragging ? drag : ReadMoveStick(GetInput());
    ShowKnob();
    const bool pushed = m_axes != core::Vec2(0.0f);
    // Axes that go 0.5, 0.3, 0, 0 over four frames send move, move, move-end and then nothing.
    if (pushed || m_moving)
    {
        Send(!pushed);
    }
    m_moving = pushed;
    // Runs with the stick at rest too, because the lift actions work without a push.
    if (core::GameObject* target = CurrentTarget())
    {
        Drive(*target);
    }
}

// The knob follows the pointer from a press on the base until the release; the axes are the pointer's offset
// from the base's centre in units of its half size, clamped to the unit circle.
core::Vec2 VirtualJoystick::ReadDrag()
{
    const ui::RectTransform* base = stickBase ? stickBase->GetComponent<ui::RectTransform>() : nullptr;
    const core::Input& input = GetInput();
    if (base == nullptr || !input.GetMouseButton(0))
    {
        m_dragging = false;
        return core::Vec2(0.0f);
    }
    const ui::Rect rect = base->GetScreenRect();
    const core::Vec2 mouse = input.GetMousePosition();
    // The base is tested only on the frame of the press. A drag may therefore leave the base and
    // go on, and a press that began elsewhere does not start one by sliding over it.
    if (input.GetMouseButtonDown(0))
    {
        m_dragging =
            mouse.x >= rect.x && mouse.x <= rect.x + rect.width && mouse.y >= rect.y && mouse.y <= rect.y + rect.height;
    }
    // The size check protects the divisions below from an element without area.
    if (!m_dragging || rect.width <= 0.0f || rect.height <= 0.0f)
    {
        return core::Vec2(0.0f);
    }
    // Screen y grows downwards; the stick's y grows upwards.
    core::Vec2 offset((mouse.x - rect.Center().x) / (rect.width * 0.5f),
                      (rect.Center().y - mouse.y) / (rect.height * 0.5f));
    const float length = glm::length(offset);
    // On a 200 by 200 base, a pointer 150 right of the centre gives (1.5, 0), shortened to (1, 0).
    // Dividing by the length keeps the direction, which clamping x and y separately would not.
    return length > 1.0f ? offset / length : offset;
}

void VirtualJoystick::ShowKnob() const
{
    auto* knob = stickKnob ? stickKnob->GetComponent<ui::RectTransform>() : nullptr;
    const auto* base = stickBase ? stickBase->GetComponent<ui::RectTransform>() : nullptr;
    if (knob == nullptr || base == nullptr)
    {
        return;
    }
    const ui::Rect rect = base->GetRect();
    // Taking off half the knob keeps its rim inside the base: a 200 wide base and an 80 wide knob
    // leave 60 of travel. The width sets the travel on both axes, which suits a round base.
    knob->SetAnchoredPosition(m_axes * (rect.width * 0.5f - knob->GetSizeDelta().x * 0.5f));
}

void VirtualJoystick::Send(bool moveEnd) const
{
    // The event's name is a view of joystickName, so a listener that keeps it beyond the call must
    // copy it.
    const JoystickEvent event{joystickName, m_axes};
    GetGameObject().GetScene().ForEachObject(
        [&](core::GameObject& object)
        {
            for (const auto& component : object.GetAllComponents())
            {
                // Listeners are found by their interface, without registration, so a component
                // added later is reached by the next event.
                auto* listener = dynamic_cast<JoystickListener*>(component.get());
                if (listener != nullptr && component->IsActiveAndEnabled())
                {
                    moveEnd ? listener->OnJoystickMoveEnd(event) : listener->OnJoystickMove(event);
                }
            }
            return true;
        },
        false);
}

void VirtualJoystick::FeedInputAxes(core::Vec2 axes) const
{
    if (feedInputAxes)
    {
        GetInput().SetVirtualAxis(kDriveStickSteer, axes.x);
        GetInput().SetVirtualAxis(kDriveStickThrottle, axes.y);
    }
}

void VirtualJoystick::Drive(core::GameObject& target) const
{
    const float dt = Time().deltaTime;
    core::Transform& transform = target.GetTransform();
    const float travel = m_axes.y * verticalSpeed * dt;
    if (verticalDrive == JoystickDrive::LocalForward)
    {
        // The last argument chooses the frame: false moves along the target's own axes, true along
        // the world's.
        transform.Translate(core::Vec3(0.0f, 0.0f, travel), false);
    }
    else
    {
        transform.Translate(core::Vec3(0.0f, travel, 0.0f), true);
    }
    // Scaled by frame time: full deflection at 70 degrees per second turns the target 1.4 degrees
    // in a 0.02 s frame.
    transform.Rotate(core::Vec3(0.0f, 1.0f, 0.0f), m_axes.x * turnDegreesPerSecond * dt, true);
    transform.Translate(core::Vec3(0.0f, ReadLift(GetInput()) * liftSpeed * dt, 0.0f), true);
}

} // namespace sf::platform
