#pragma once
// The player's bindings: each action's keyboard/mouse and gamepad lists kept in the settings file, as
// "input.<Action>.keyboard" and "input.<Action>.gamepad" strings (only those that differ from the defaults are
// written), and the rebinding an options screen needs: conflicts named, reset to defaults, display names for
// on-screen glyphs. Owned by the Engine next to the ActionMap it edits; main thread only.

#include "engine/core/input_actions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sf::core
{

class Settings;

/// The pad and camera keys kept next to the bindings: the sticks' dead zone, and the camera orbit's speed and
/// inversion (they scale the OrbitHorizontal and OrbitVertical actions).
inline constexpr std::string_view kSettingDeadZone = "input.dead_zone";
inline constexpr std::string_view kSettingCameraSensitivity = "camera.sensitivity";
inline constexpr std::string_view kSettingCameraInvertX = "camera.invert_x";
inline constexpr std::string_view kSettingCameraInvertY = "camera.invert_y";
inline constexpr float kMinCameraSensitivity = 0.25f;
inline constexpr float kMaxCameraSensitivity = 3.0f;

/// Log id: a binding in the settings file does not name known controls; that list keeps its defaults.
inline constexpr std::string_view kLogInputBindingInvalid = "input.binding-invalid";

/// The outcome of a rebind.
enum class RebindStatus : uint8_t
{
    Applied,        ///< The new list is in use and stored.
    UnknownAction,  ///< No action of that name: use a name of the action table.
    InvalidBinding, ///< The text names no known control: see ParseBindings for the forms.
    WrongDevice,    ///< A control of the other device: keyboard/mouse and gamepad lists are set separately.
    Conflict,       ///< Another action read at the same time holds a control: `conflict` names it; unbind it first.
};

/// What Rebind did.
struct RebindResult
{
    RebindStatus status = RebindStatus::Applied;
    std::optional<BindingHolder> conflict; ///< Set for RebindStatus::Conflict.
};

/// Loads, stores and edits the bindings of an ActionMap.
class InputBindings
{
  public:
    /// Edits `actions`, which must outlive this.
    explicit InputBindings(ActionMap& actions) : m_actions(actions) {}
    InputBindings(const InputBindings&) = delete;
    InputBindings& operator=(const InputBindings&) = delete;

    /// Declares the binding keys in `settings` (which must outlive this, or be replaced by another Attach) and
    /// applies what the player changed; a stored list that does not parse is logged and dropped.
    void Attach(Settings& settings);
    /// Applies the attached settings again (after they were restored from a snapshot).
    void Reload();

    /// Replaces the list of one action on one device with `bindings` (ParseBindings text; empty unbinds) and
    /// stores it. Nothing changes unless the result is Applied.
    [[nodiscard]] RebindResult Rebind(std::string_view action, InputDevice device, std::string_view bindings);
    /// Every action back to its default controls, and the dead zone and camera keys to theirs (they leave the
    /// settings file at the next save).
    void ResetToDefaults();

    /// The face labels of the pad in use (the window says when a pad arrives), for the names below.
    void SetPadFaceLabels(PadFaceLabels labels) { m_padLabels = labels; }
    [[nodiscard]] PadFaceLabels GetPadFaceLabels() const { return m_padLabels; }

    /// What the action is bound to on that device, for the screen: "A/D, Left/Right"; empty when unbound or unknown.
    [[nodiscard]] std::string GetDisplayName(std::string_view action, InputDevice device) const;
    /// The settings key of one action's list: "input.Fire1.gamepad".
    [[nodiscard]] static std::string SettingKey(std::string_view action, InputDevice device);

  private:
    ActionMap& m_actions;
    Settings* m_settings = nullptr;
    PadFaceLabels m_padLabels = PadFaceLabels::Letters;
};

} // namespace sf::core
