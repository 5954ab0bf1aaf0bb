#pragma once
// RoboTransformControler_KR41: the transformation controller, on the object tagged "controls". It keeps the
// current form (exactly one form object is active between changes), sets the level's enemy group, hit target and
// HUD texts when the scene starts, takes the form buttons' requests, prepares the scene for a change and runs
// one of the two staged sequences (from the robot, or from a vehicle), whose waits count game time and so stand
// still while the game is paused. Six seconds after each shot it refreshes the hit counter and asks the dialog
// controller for the success panel once the target is met. Main thread only; metres and degrees.
//
// `players` holds the forms at fixed places: 0 "robot", 1 "car" or "truck", 2 "bike", 3 "helicopter", 4 "plane".

#include "engine/audio/audio_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "engine/ui/sprite.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sf::audio
{
class AudioSource;
}
namespace sf::ui
{
class Text;
}
namespace sf::level
{
class GameDialogs_KR41;
}
namespace sf::platform
{
class Minimap;
class VirtualJoystick;
} // namespace sf::platform

namespace sf::player
{

class SmoothFollow;

/// Places in `players`.
enum class FormSlot
{
    Robot = 0,
    RoadVehicle = 1,
    Bike = 2,
    Helicopter = 3,
    Plane = 4,
};

/// How fast the stick flies the helicopter and the plane once changed into from a vehicle (m/s).
inline constexpr float kHelicopterSpeedFromVehicle = 30.0f;
inline constexpr float kPlaneSpeedFromVehicle = 50.0f;

/// The transformation controller.
class RoboTransformControler_KR41 final : public core::Script
{
    SF_CLASS(RoboTransformControler_KR41, core::Script)

  public:
    /// Enemies destroyed in this level; 0 when the player starts, raised by the player's weapons.
    static inline int32_t carshitcount = 0;
    /// Fly mode: the current form tilts with the joystick. False when the player starts; nothing sets it.
    static inline bool flymode = false;

    // Designer fields.
    core::Ref<core::GameObject> Animrobot;                 ///< Animated robot shown while a change plays.
    core::Ref<core::GameObject> robotTransform;            ///< Robot-to-road-vehicle rig (a Tranformationplayer).
    core::Ref<core::GameObject> UnlockHeliplane_text;      ///< Notice: flying forms open in the second category.
    std::vector<core::Ref<core::GameObject>> players;      ///< The five forms, by FormSlot.
    std::vector<core::Ref<core::GameObject>> playercams;   ///< 0 the robot's anchor, 1 the anchor watched in a change.
    std::vector<core::Ref<core::GameObject>> playercanvas; ///< Driving overlays: 0 road vehicle, 1 bike.
    std::vector<core::Ref<core::GameObject>> transformeffects; ///< Effect bursts around the spot, any number.
    std::vector<core::Ref<core::GameObject>> flyuibtns;        ///< Fly buttons; entry 1 is hidden at the start.
    core::Ref<core::GameObject> p_joystick;                    ///< Virtual joystick of the robot and the flying forms.
    core::Ref<ui::Text> TotalCarstext;                         ///< "hits/target".
    core::Ref<ui::Text> leveltext;                             ///< The category's mission statement.
    core::Ref<ui::Text> totalstatementtext;                    ///< The target sentence.
    std::vector<ui::Sprite> LevelWiseImages;                   ///< Enemy picture per category (4).
    std::vector<std::string> LevelWiseTargets;                 ///< Mission statement per category (4).
    std::vector<core::Ref<core::GameObject>> Enemies;          ///< Enemy group per level (20).
    core::Ref<core::GameObject> EnemyDisplayImage;             ///< Carries the UI image of the enemy picture.
    core::Ref<audio::AudioSource> audio;                       ///< Plays the transformation sound.
    audio::ClipHandle transformsound;                          ///< The transformation sound.

    /// The form request of the form buttons: "robot", "car", "truck", "bike", "helicopter" or "plane".
    void start_transformationto_Obj(std::string setobj);
    /// The current form object (nullptr before the scene starts).
    core::GameObject* getcurrent_objplayer() const { return current_obj.Get(); }
    /// A rocket from the current form's "rocketnozzle", the robot's fire animation, the counter 6 s later.
    void onfire();
    /// A weapon launcher's shot: the robot's fire animation and the counter 6 s later.
    void onfirewithweaponsystem();
    /// Shows "hits/target"; asks for the success panel when the target is met.
    void updatecarhittext();
    /// Plays the transformation sound once.
    void playtransformsound();
    /// Hides the flying-forms notice.
    void off_heliplanetext();
    /// Hides the road vehicle's overlay.
    void offplayervehiclecanvas();
    /// Start-of-level steps: the target sentence, the statement, the counter.
    void settext();
    /// Start-of-level step: the category's enemy picture.
    void SetImage();
    /// Start-of-level step: the level's enemy group and hit target.
    void levelselection();
    /// Clears the current form's up flag, shows the joystick with its vertical axis on the world's vertical,
    /// and the HUD.
    void off_playeruptranslate();
    /// Clears the current form's forward flag.
    void off_playertranslate();
    /// Clears all ten thrust flags.
    void off_alltranslate();
    /// The staged change from the robot (started by the request).
    void starttransformation(std::string setobj);
    /// The staged change from a vehicle (started by the request).
    void starttransformation2(std::string setobj);

    /// The level's hit target.
    int32_t TotalCarHit() const { return totalcarhit; }
    /// True from a request until its sequence has shown the new form.
    bool IsTransforming() const { return m_transforming; }

  protected:
    void Start() override;
    void Update() override;

  private:
    // Which camera behaviour of the main camera object follows the form.
    enum class Follow
    {
        SmoothFollow,
        Orbit,
        BikeChase,
    };

    void transform_robotoobj(const std::string& setobj);
    void transform_objto_obj(const std::string& setobj);
    core::Sequence RobotPathSequence(std::string setobj);
    core::Sequence VehiclePathSequence(std::string setobj);
    void ShowEffects(float lift);
    void HideEffects() const;
    void ArriveFlying(FormSlot slot, float lift, float distance, float height);

    core::GameObject* Player(FormSlot slot) const;
    static void SetActive(core::GameObject* object, bool active);
    static core::GameObject* Entry(const std::vector<core::Ref<core::GameObject>>& list, size_t index);
    void Lift(core::GameObject& object, float amount) const;
    void SetKinematic(core::GameObject* form, bool kinematic) const;
    void SwitchOnDriverInput(core::GameObject* form) const;
    void FollowWith(Follow follow) const;
    void CameraSwitch(core::GameObject* target, float distance, float height) const;
    void ClearUI() const;
    void ShowUI() const;
    void TrackOnMinimap(core::GameObject* object) const;
    platform::VirtualJoystick* Joystick() const;

    core::Ref<core::GameObject> current_obj;
    core::Vec3 resetpositon{0.0f};
    core::Vec3 resetrotation{0.0f};
    int32_t totalcarhit = 0;
    // Found when the scene starts and kept.
    core::Ref<core::GameObject> m_camera;
    core::Ref<level::GameDialogs_KR41> m_dialogs;
    core::Ref<platform::Minimap> m_minimap;
    bool m_transforming = false;
};

/// True for the six form names a request may carry.
bool IsFormName(std::string_view name);

} // namespace sf::player
