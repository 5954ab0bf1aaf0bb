/*
 * Moves the player between robot, road vehicle, bike, helicopter and plane, and counts hits toward
 * the level's target. Start activates the road vehicle and fills in the target and texts. A form
 * request is checked first, then one of two preparations saves the current pose, clears the
 * controls, aims the camera and starts a staged sequence. Shots take a separate path: each
 * schedules a counter refresh, which can ask for the success panel. Hit count, fly mode and thrust
 * flags are statics shared with other scripts.
 */
#include "player/robo_transform_controler_kr41.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/game_dialogs_kr41.h"
#include "platform/minimap.h"
#include "platform/orbit_camera.h"
#include "platform/vehicle_controller.h"
#include "platform/virtual_joystick.h"
#include "player/smooth_follow.h"
#include "player/thrust_controllers.h"
#include "state/global_scripts.h"
#include "state/level_index.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace sf::player
{
namespace
{

// Requests are compared with the name of the current form object, so the objects in `players` must
// carry these same names.
constexpr std::array<std::string_view, 6> kFormNames = {"robot", "car", "truck", "bike", "helicopter", "plane"};
// Hit target by the level's place in its category.
constexpr std::array<int32_t, 5> kTargetsByPosition = {2, 3, 5, 6, 8};
constexpr float kNoticeSeconds = 2.0f;
constexpr float kHitRefreshSeconds = 6.0f;

// The thrust flags of the form of that name: forward first, then up; null for an unknown name.
struct ThrustFlags
{
    std::string_view form;
    // Both pointers lead to static members of the thrust scripts, so a write through them reaches
    // the script's shared flag, not a copy.
    bool* forward;
    bool* up;
};

// Car and truck point to the same pair, so these six rows cover ten separate flags. Lookup goes by
// name, so the order of the rows doesn't matter.
constexpr std::array<ThrustFlags, 6> kThrustFlags = {{
    {"bike", &BikeflyContrloler::bike_trans_check, &BikeflyContrloler::bike_trans_up_check},
    {"car", &Carflycontroler::car_trans_check, &Carflycontroler::car_trans_up_check},
    {"truck", &Carflycontroler::car_trans_check, &Carflycontroler::car_trans_up_check},
    {"plane", &PlaneControler::plane_trans_check, &PlaneControler::plane_trans_up_check},
    {"robot", &Roboflycontroler::car_trans_check, &Roboflycontroler::car_trans_up_check},
    {"helicopter", &Helicoptercontroler::heli_trans_check, &Helicoptercontroler::heli_trans_up_check},
}};

// The result points into a constant table that lives as long as the program, so callers may keep
// it. They must test it for null first.
const ThrustFlags* FlagsOf(std::string_view form)
{
    for (const ThrustFlags& flags : kThrustFlags)
    {
        if (flags.form == form)
        {
            return &flags;
        }
    }
    return nullptr;
}

// An object without the component is left as it is, so the camera object need not carry all the
// follow behaviours.
template <typename T> void EnableOn(core::GameObject& object, bool enabled)
{
    if (auto* component = object.GetComponent<T>())
    {
        component->SetEnabled(enabled);
    }
}

} // namespace

bool IsFormName(std::string_view name)
{
    return std::find(kFormNames.begin(), kFormNames.end(), name) != kFormNames.end();
}

SF_DEFINE_CLASS(RoboTransformControler_KR41)

void RoboTransformControler_KR41::Describe(Builder& c)
{
    // Invoke finds its target through these strings. Renaming one here without changing the
    // matching Invoke calls would cut off the delayed step.
    c.Operation("start_transformationto_Obj", &RoboTransformControler_KR41::start_transformationto_Obj);
    c.Operation("onfire", &RoboTransformControler_KR41::onfire);
    c.Operation("onfirewithweaponsystem", &RoboTransformControler_KR41::onfirewithweaponsystem);
    c.Operation("updatecarhittext", &RoboTransformControler_KR41::updatecarhittext);
    c.Operation("playtransformsound", &RoboTransformControler_KR41::playtransformsound);
    c.Operation("off_heliplanetext", &RoboTransformControler_KR41::off_heliplanetext);
    c.Operation("offplayervehiclecanvas", &RoboTransformControler_KR41::offplayervehiclecanvas);
    c.Operation("settext", &RoboTransformControler_KR41::settext);
    c.Operation("SetImage", &RoboTransformControler_KR41::SetImage);
    c.Operation("levelselection", &RoboTransformControler_KR41::levelselection);
    c.Operation("off_playeruptranslate", &RoboTransformControler_KR41::off_playeruptranslate);
    c.Operation("off_playertranslate", &RoboTransformControler_KR41::off_playertranslate);
    c.Operation("off_alltranslate", &RoboTransformControler_KR41::off_alltranslate);
    c.Operation("starttransformation", &RoboTransformControler_KR41::starttransformation);
    c.Operation("starttransformation2", &RoboTransformControler_KR41::starttransformation2);

    c.Field("Animrobot", &RoboTransformControler_KR41::Animrobot);
    c.Field("robotTransform", &RoboTransformControler_KR41::robotTransform);
    c.Field("UnlockHeliplane_text", &RoboTransformControler_KR41::UnlockHeliplane_text);
    c.Field("players", &RoboTransformControler_KR41::players);
    c.Field("playercams", &RoboTransformControler_KR41::playercams);
    c.Field("playercanvas", &RoboTransformControler_KR41::playercanvas);
    c.Field("transformeffects", &RoboTransformControler_KR41::transformeffects);
    c.Field("flyuibtns", &RoboTransformControler_KR41::flyuibtns);
    c.Field("p_joystick", &RoboTransformControler_KR41::p_joystick);
    c.Field("TotalCarstext", &RoboTransformControler_KR41::TotalCarstext);
    c.Field("leveltext", &RoboTransformControler_KR41::leveltext);
    c.Field("totalstatementtext", &RoboTransformControler_KR41::totalstatementtext);
    c.Field("LevelWiseTargets", &RoboTransformControler_KR41::LevelWiseTargets);
    c.Field("Enemies", &RoboTransformControler_KR41::Enemies);
    c.Field("EnemyDisplayImage", &RoboTransformControler_KR41::EnemyDisplayImage);
    c.Field("audio", &RoboTransformControler_KR41::audio);
    c.Field("current_obj", &RoboTransformControler_KR41::current_obj);
    c.Field("resetpositon", &RoboTransformControler_KR41::resetpositon);
    c.Field("resetrotation", &RoboTransformControler_KR41::resetrotation);
    c.Field("totalcarhit", &RoboTransformControler_KR41::totalcarhit);
    c.Field("transforming", &RoboTransformControler_KR41::m_transforming);
    c.Static("carshitcount", &RoboTransformControler_KR41::carshitcount);
    c.Static("flymode", &RoboTransformControler_KR41::flymode);
}

// [SECTION] Level start and frame

void RoboTransformControler_KR41::Start()
{
    m_camera = FindWithTag("MainCamera");
    // The dialog controller is looked up on the camera object, so without a camera there is none
    // either. ClearUI, ShowUI and updatecarhittext then skip their dialog step.
    m_dialogs = m_camera ? m_camera->GetComponent<level::GameDialogs_KR41>() : nullptr;
    m_minimap = GetGameObject().GetScene().FindObjectOfType<platform::Minimap>();

    // Set first because the camera, driver input and minimap steps below all take their target
    // from it.
    current_obj = Player(FormSlot::RoadVehicle);
    SetActive(current_obj.Get(), true);
    SetActive(Entry(playercanvas, 0), true);
    FollowWith(Follow::SmoothFollow);
    CameraSwitch(current_obj.Get(), 10.0f, 4.0f);
    SwitchOnDriverInput(current_obj.Get());
    TrackOnMinimap(current_obj.Get());
    totalcarhit = 0;
    // This count and flymode are statics that outlive the scene. Without the reset, a level
    // started again would begin with the hits of the previous run.
    carshitcount = 0;
    flymode = false;
    SetActive(Entry(flyuibtns, 1), false);
    // Has to run before settext, which prints the target chosen here. In the other order the texts
    // would show the 0 assigned above.
    levelselection();
    settext();
    SetImage();
}

void RoboTransformControler_KR41::Update()
{
    const platform::VirtualJoystick* joystick = Joystick();
    if (!flymode || !current_obj || joystick == nullptr)
    {
        return;
    }
    // Pushing up pitches the nose down by up to 30 degrees, pushing right rolls by up to -45; the yaw stays.
    core::Transform& transform = current_obj->GetTransform();
    const float yaw = transform.GetLocalEulerAngles().y;
    // The angles are assigned, not added up, so a stick held still holds a fixed tilt. Vertical 1
    // with Horizontal 0.5 gives x -30 and z -22.5, and a centred stick levels the form.
    transform.SetLocalEulerAngles(core::Vec3(joystick->Vertical() * -30.0f, yaw, joystick->Horizontal() * -45.0f));
}

void RoboTransformControler_KR41::levelselection()
{
    const int32_t level = state::GlobalScripts::CurrLevelIndex;
    if (!state::IsValidLevel(level))
    {
        return;
    }
    SetActive(Entry(Enemies, static_cast<size_t>(level)), true);
    // Position 0 gives a target of 2 and position 4 a target of 8. PositionOf must stay within 0
    // to 4, since the table has five entries and the index isn't checked here.
    totalcarhit = kTargetsByPosition[static_cast<size_t>(state::PositionOf(level))];
}

void RoboTransformControler_KR41::settext()
{
    // Categories count from 1 and the lists from 0, so category 2 reads entry 1. A category of 0
    // would wrap round to a huge size_t, which the size check below rejects.
    const auto category = static_cast<size_t>(state::CategoryOf(state::GlobalScripts::CurrLevelIndex) - 1);
    if (totalstatementtext)
    {
        totalstatementtext->SetText(fmt::format("Shoot {} cars", totalcarhit));
    }
    if (leveltext && category < LevelWiseTargets.size())
    {
        leveltext->SetText(LevelWiseTargets[category]);
    }
    if (TotalCarstext)
    {
        TotalCarstext->SetText(fmt::format("{}/{}", carshitcount, totalcarhit));
    }
}

void RoboTransformControler_KR41::SetImage()
{
    const auto category = static_cast<size_t>(state::CategoryOf(state::GlobalScripts::CurrLevelIndex) - 1);
    ui::Image* image = EnemyDisplayImage ? EnemyDisplayImage->GetComponent<ui::Image>() : nullptr;
    // The index is checked against the number of pictures, so a list that is too short leaves the
    // present picture in place.
    if (image != nullptr && category < LevelWiseImages.size())
    {
        image->SetSprite(LevelWiseImages[category]);
    }
}

// [SECTION] Requests

void RoboTransformControler_KR41::start_transformationto_Obj(std::string setobj)
{
    // Only the six form names, and one change at a time: a stray name or a second request during a change would
    // hide the current form with nothing to replace it.
    if (!IsFormName(setobj) || m_transforming || !current_obj)
    {
        return;
    }
    // Flying forms are refused in the first category. This happens before m_transforming is set,
    // so a refused request doesn't block the next one.
    if ((setobj == "plane" || setobj == "helicopter") && state::CategoryOf(state::GlobalScripts::CurrLevelIndex) == 1)
    {
        SetActive(UnlockHeliplane_text.Get(), true);
        Invoke("off_heliplanetext", kNoticeSeconds);
        return;
    }
    // This refers to the name held by the current form object. The comparisons that use it come
    // before the preparation, which may point current_obj at another form.
    const std::string& current = current_obj->GetName();
    if (current == setobj)
    {
        return;
    }
    // Set only once the request has passed every check. From here on, further requests return at
    // the top until the flag is cleared.
    m_transforming = true;
    if (current == "robot")
    {
        TrackOnMinimap(Player(FormSlot::RoadVehicle));
        Invoke("playtransformsound", 2.0f);
        Invoke("playtransformsound", 5.0f);
        Invoke("playtransformsound", 6.0f);
        // A kinematic body isn't moved by gravity or forces. This must come before
        // transform_robotoobj, which replaces current_obj; afterwards the call would act on the
        // new form instead of the robot.
        SetKinematic(current_obj.Get(), true);
        transform_robotoobj(setobj);
    }
    else
    {
        TrackOnMinimap(Player(FormSlot::Robot));
        Invoke("playtransformsound", 2.0f);
        transform_objto_obj(setobj);
    }
}

// Prepares a change that starts from the robot. The robot is hidden, and current_obj already
// points at the new, still inactive form before the sequence starts, so getcurrent_objplayer
// returns the target form from then on.
void RoboTransformControler_KR41::transform_robotoobj(const std::string& setobj)
{
    ClearUI();
    core::Transform& from = current_obj->GetTransform();
    // The pose is saved while current_obj is still the robot. The new form is placed from it
    // below, and Lift measures its heights from the same spot.
    resetpositon = from.GetPosition();
    resetrotation = from.GetEulerAngles();
    SetActive(p_joystick.Get(), false);
    current_obj->SetActive(false);
    SetActive(Animrobot.Get(), true);
    if (Animrobot)
    {
        Animrobot->GetTransform().SetPosition(resetpositon);
    }

    FormSlot slot = FormSlot::RoadVehicle;
    if (setobj == "car" || setobj == "truck")
    {
        FollowWith(Follow::SmoothFollow);
        // Road vehicles use a rig of their own, so the animated robot shown above is hidden again
        // and the rig takes over the robot's position and rotation.
        SetActive(Animrobot.Get(), false);
        SetActive(robotTransform.Get(), true);
        if (robotTransform && Player(FormSlot::Robot) != nullptr)
        {
            const core::Transform& robot = Player(FormSlot::Robot)->GetTransform();
            robotTransform->GetTransform().SetPositionAndRotation(robot.GetPosition(), robot.GetRotation());
        }
        SetActive(Entry(playercanvas, 0), true);
    }
    else if (setobj == "bike")
    {
        slot = FormSlot::Bike;
        SetActive(Entry(playercanvas, 1), true);
    }
    else
    {
        // Only "helicopter" and "plane" can get here: unknown names were refused, and so was
        // "robot", because the robot is the current form.
        slot = setobj == "helicopter" ? FormSlot::Helicopter : FormSlot::Plane;
    }
    current_obj = Player(slot);
    if (current_obj)
    {
        current_obj->GetTransform().SetPosition(resetpositon);
        // Kept hidden while its pose is set, so that the form already stands in the robot's place
        // and direction when it is activated.
        current_obj->SetActive(false);
        current_obj->GetTransform().SetEulerAngles(resetrotation);
    }
    CameraSwitch(Entry(playercams, 1), 13.0f, 4.0f);
    starttransformation(setobj);
}

// Prepares a change that starts from a vehicle. Unlike transform_robotoobj, it leaves the old form
// active and current_obj unchanged, so the vehicle is still the current form when
// starttransformation2 is called.
void RoboTransformControler_KR41::transform_objto_obj(const std::string& setobj)
{
    ClearUI();
    const core::Transform& from = current_obj->GetTransform();
    resetpositon = from.GetPosition();
    resetrotation = from.GetEulerAngles();
    if (core::GameObject* robot = Player(FormSlot::Robot))
    {
        // Only the position is carried over; the robot keeps its own rotation.
        robot->GetTransform().SetPosition(resetpositon);
    }
    SetActive(p_joystick.Get(), false);
    if (Animrobot && Player(FormSlot::RoadVehicle) != nullptr)
    {
        const core::Transform& vehicle = Player(FormSlot::RoadVehicle)->GetTransform();
        Animrobot->GetTransform().SetPositionAndRotation(vehicle.GetPosition(), vehicle.GetRotation());
    }
    SetKinematic(current_obj.Get(), true);
    for (const core::Ref<core::GameObject>& overlay : playercanvas)
    {
        // Closes every overlay, so the code needn't work out which one belongs to the vehicle
        // being left.
        SetActive(overlay.Get(), false);
    }
    CameraSwitch(Entry(playercams, 1), 13.0f, 4.0f);
    starttransformation2(setobj);
}

// [SECTION] Shots and hits

void RoboTransformControler_KR41::onfire()
{
    if (current_obj)
    {
        // A form without a child of this name sends no rocket call, but the animation and counter
        // steps below still run.
        if (core::Transform* nozzle = current_obj->GetTransform().Find("rocketnozzle"))
        {
            // The launcher on the nozzle fires; the weapons answer this call by name.
            (void)nozzle->GetGameObject().SendMessage("onfirerocket");
        }
    }
    onfirewithweaponsystem();
}

void RoboTransformControler_KR41::onfirewithweaponsystem()
{
    if (current_obj && current_obj->GetName() == "robot")
    {
        if (auto* animator = current_obj->GetComponent<anim::Animator>())
        {
            animator->SetTrigger("fireplay");
        }
    }
    // Each shot schedules its own refresh: shots at seconds 0 and 1 update the counter at seconds
    // 6 and 7.
    Invoke("updatecarhittext", kHitRefreshSeconds);
}

void RoboTransformControler_KR41::updatecarhittext()
{
    if (TotalCarstext)
    {
        TotalCarstext->SetText(fmt::format("{}/{}", carshitcount, totalcarhit));
    }
    // Several hits can land between two refreshes, so the count may jump past the target. With a
    // target of 3, going from 2 to 4 still counts as success, which a test for equality would
    // miss.
    if (carshitcount >= totalcarhit && m_dialogs)
    {
        m_dialogs->Dia_Success();
    }
}

void RoboTransformControler_KR41::playtransformsound()
{
    if (audio)
    {
        audio->PlayOneShot(transformsound);
    }
}

void RoboTransformControler_KR41::off_heliplanetext()
{
    SetActive(UnlockHeliplane_text.Get(), false);
}

void RoboTransformControler_KR41::offplayervehiclecanvas()
{
    SetActive(Entry(playercanvas, 0), false);
}

// [SECTION] Thrust switches

void RoboTransformControler_KR41::off_playertranslate()
{
    // With no current form, or a name that has no row in the table, there is nothing to clear and
    // the call ends quietly.
    if (const ThrustFlags* flags = current_obj ? FlagsOf(current_obj->GetName()) : nullptr)
    {
        *flags->forward = false;
    }
}

void RoboTransformControler_KR41::off_playeruptranslate()
{
    if (const ThrustFlags* flags = current_obj ? FlagsOf(current_obj->GetName()) : nullptr)
    {
        *flags->up = false;
    }
    // From here on the steps don't depend on the current form: the joystick and HUD come back even
    // if no flag was cleared.
    SetActive(p_joystick.Get(), true);
    if (platform::VirtualJoystick* joystick = Joystick())
    {
        joystick->verticalDrive = platform::JoystickDrive::WorldVertical;
    }
    ShowUI();
}

void RoboTransformControler_KR41::off_alltranslate()
{
    // Goes through all rows rather than the current form's alone, so a flag left set by an earlier
    // form is cleared too. The pair shared by car and truck is simply written twice.
    for (const ThrustFlags& flags : kThrustFlags)
    {
        *flags.forward = false;
        *flags.up = false;
    }
}

// [SECTION] Helpers

core::GameObject* RoboTransformControler_KR41::Entry(const std::vector<core::Ref<core::GameObject>>& list, size_t index)
{
    // An index past the end gives null, just like an empty reference. SetActive and SetKinematic
    // accept null, so a short designer list skips those steps instead of reading out of bounds.
    return index < list.size() ? list[index].Get() : nullptr;
}

void RoboTransformControler_KR41::SetActive(core::GameObject* object, bool active)
{
    if (object != nullptr)
    {
        object->SetActive(active);
    }
}

core::GameObject* RoboTransformControler_KR41::Player(FormSlot slot) const
{
    // The enum values are used directly as list positions, so FormSlot and the order of `players`
    // must change together.
    return Entry(players, static_cast<size_t>(slot));
}

void RoboTransformControler_KR41::Lift(core::GameObject& object, float amount) const
{
    // Measured from the saved spot, not from the object's present height, so repeated calls don't
    // add up. With a saved y of 5, an amount of 3 gives 8 every time.
    object.GetTransform().SetPosition(resetpositon + core::Vec3(0.0f, amount, 0.0f));
}

void RoboTransformControler_KR41::SetKinematic(core::GameObject* form, bool kinematic) const
{
    if (auto* body = form != nullptr ? form->GetComponent<physics::Rigidbody>() : nullptr)
    {
        body->SetKinematic(kinematic);
    }
}

void RoboTransformControler_KR41::SwitchOnDriverInput(core::GameObject* form) const
{
    if (auto* vehicle = form != nullptr ? form->GetComponent<platform::VehicleController>() : nullptr)
    {
        vehicle->SetDriverInput(true);
    }
}

void RoboTransformControler_KR41::FollowWith(Follow follow) const
{
    if (!m_camera)
    {
        return;
    }
    // Exactly one of these three comparisons is true, so choosing a behaviour also switches the
    // other two off. Two enabled at once would compete for the same camera.
    EnableOn<SmoothFollow>(*m_camera, follow == Follow::SmoothFollow);
    EnableOn<platform::OrbitCamera>(*m_camera, follow == Follow::Orbit);
    EnableOn<platform::BikeChaseCamera>(*m_camera, follow == Follow::BikeChase);
}

void RoboTransformControler_KR41::CameraSwitch(core::GameObject* target, float distance, float height) const
{
    // Reaches the component whether or not FollowWith has enabled it, so target and distances can
    // be set before the switch back to it.
    if (auto* follow = m_camera ? m_camera->GetComponent<SmoothFollow>() : nullptr)
    {
        follow->CameraSwitch(target, distance, height);
    }
}

void RoboTransformControler_KR41::ClearUI() const
{
    if (m_dialogs)
    {
        m_dialogs->ClearUI();
    }
}

void RoboTransformControler_KR41::ShowUI() const
{
    if (m_dialogs)
    {
        m_dialogs->ShowUI();
    }
}

void RoboTransformControler_KR41::TrackOnMinimap(core::GameObject* object) const
{
    if (m_minimap)
    {
        m_minimap->SetTarget(object);
    }
}

platform::VirtualJoystick* RoboTransformControler_KR41::Joystick() const
{
    // Looked up anew on each call, and null when the reference is empty or the object has no such
    // component. Both callers test for that before using it.
    return p_joystick ? p_joystick->GetComponent<platform::VirtualJoystick>() : nullptr;
}

} // namespace sf::player
