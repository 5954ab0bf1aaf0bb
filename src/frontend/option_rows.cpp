/*
 * Holds the tables of settings rows and remappable actions, and turns a row's key into a step or a
 * display text. StepOption and DescribeOption both look the row up and switch on its kind, so a
 * new kind needs a case in each, while a new setting of a known kind needs just a row. Nothing is
 * cached: values are read from and written to the Settings passed in. The tables are constants, so
 * the spans and row pointers handed out stay valid.
 */
#include "frontend/option_rows.h"

#include "engine/core/default_actions.h"
#include "engine/core/input_bindings.h"
#include "engine/core/player_options.h"
#include "engine/core/settings.h"
#include "engine/modules/engine_modules.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace sf::frontend
{
namespace
{

using enum OptionKind;

constexpr std::array kRows = {
    OptionRow{modules::kSettingMasterVolume, "Master volume", Volume},
    OptionRow{modules::kSettingMusicVolume, "Music", Volume},
    OptionRow{modules::kSettingEffectsVolume, "Effects and clicks", Volume},
    OptionRow{core::kSettingFullscreen, "Fullscreen", Toggle},
    OptionRow{core::kSettingVsync, "Vertical sync", Toggle},
    OptionRow{core::kSettingFrameCap, "Frame rate limit", FrameCap},
    OptionRow{core::kSettingUiScale, "Interface size", Percent},
    OptionRow{core::kSettingQuality, "Quality", Quality},
    OptionRow{core::kSettingRenderScale, "Render scale", RenderScale},
    OptionRow{core::kSettingDeadZone, "Stick dead zone", DeadZone},
    OptionRow{core::kSettingCameraSensitivity, "Camera speed", Sensitivity},
    OptionRow{core::kSettingCameraInvertX, "Invert camera left-right", Toggle},
    OptionRow{core::kSettingCameraInvertY, "Invert camera up-down", Toggle},
    OptionRow{core::kSettingColourSafeHud, "Colour-blind safe HUD", Toggle},
    OptionRow{core::kSettingCaptions, "Sound captions", Toggle},
    OptionRow{core::kSettingScreenShake, "Screen shake", Toggle},
    OptionRow{core::kSettingPauseOnFocusLoss, "Pause when the window loses focus", Toggle},
};

// Must stay ascending, since StepInList searches it by bisection. 0 is the entry shown as "Display
// rate".
constexpr std::array kFrameCaps = {0, 30, 60, 90, 120, 144, 240};
constexpr int kUiScaleStep = 25;

constexpr std::array kActions = {
    RemappableAction{core::kActionHorizontal, "Walk / fly left-right"},
    RemappableAction{core::kActionVertical, "Walk / fly forward-back"},
    RemappableAction{core::kActionFlyUp, "Fly up"},
    RemappableAction{core::kActionFlyDown, "Fly down"},
    RemappableAction{core::kActionFlyAltitude, "Stick climbs and dives"},
    RemappableAction{core::kActionFlyStop, "Stop flying thrust"},
    RemappableAction{core::kActionThrottle, "Drive / reverse"},
    RemappableAction{core::kActionSteer, "Steer"},
    RemappableAction{core::kActionBrake, "Brake"},
    RemappableAction{core::kActionHandbrake, "Handbrake"},
    RemappableAction{core::kActionTransformRobot, "Become the robot"},
    RemappableAction{core::kActionTransformCar, "Become the car"},
    RemappableAction{core::kActionTransformBike, "Become the bike"},
    RemappableAction{core::kActionTransformHelicopter, "Become the helicopter"},
    RemappableAction{core::kActionTransformPlane, "Become the plane"},
    RemappableAction{core::kActionFire1, "Fire 1"},
    RemappableAction{core::kActionFire2, "Fire 2"},
    RemappableAction{core::kActionWeaponSwitch, "Switch weapon"},
    RemappableAction{core::kActionOrbitHorizontal, "Camera orbit left-right"},
    RemappableAction{core::kActionOrbitVertical, "Camera orbit up-down"},
    RemappableAction{core::kActionBack, "Back"},
    RemappableAction{core::kActionPause, "Pause"},
    RemappableAction{core::kActionScreenshot, "Screenshot"},
    RemappableAction{core::kActionFullscreen, "Fullscreen"},
    RemappableAction{core::kActionControlsHelp, "Controls help"},
};

float StepFloat(float value, float step, int direction)
{
    // Snapped to the step so that a hand-edited 0.73 moves to 0.8 or 0.7, never 0.83.
    const float steps = value / step;
    // The 1e-3 absorbs rounding in the division: if 0.8 / 0.1 came out as 7.9999, a bare floor
    // would give 7 and the step up would land on 0.8 again. For 0.73, steps is 7.3: up gives 7 + 1
    // = 8, down gives 8 - 1 = 7.
    const float next = direction > 0 ? std::floor(steps + 1e-3f) + 1.0f : std::ceil(steps - 1e-3f) - 1.0f;
    return next * step;
}

// The next entry of an ascending list up or down from `value`, which a hand edit may have put between two.
int StepInList(std::span<const int> list, int value, int direction)
{
    if (direction > 0)
    {
        // The first entry strictly above value: with the frame caps, 75 goes to 90 and 90 to 120,
        // while 240 has none above it and stays.
        const auto above = std::upper_bound(list.begin(), list.end(), value);
        return above != list.end() ? *above : list.back();
    }
    // lower_bound finds the first entry not below value, so the one before it is strictly smaller:
    // 75 and 90 both go to 60. At or below the first entry, the first is returned.
    const auto below = std::lower_bound(list.begin(), list.end(), value);
    return below != list.begin() ? *(below - 1) : list.front();
}

} // namespace

std::span<const OptionRow> OptionRows()
{
    return kRows;
}

const OptionRow* FindOptionRow(std::string_view key)
{
    const auto found = std::find_if(kRows.begin(), kRows.end(), [key](const OptionRow& row) { return row.key == key; });
    return found != kRows.end() ? &*found : nullptr;
}

// Returns false only for an unknown key; a known one gives true even when the value was already at
// the end of its list.
bool StepOption(core::Settings& settings, std::string_view key, int direction)
{
    const OptionRow* row = FindOptionRow(key);
    if (row == nullptr)
    {
        return false;
    }
    switch (row->kind)
    {
    case Volume:
        settings.SetFloat(key, StepFloat(settings.GetFloat(key), 0.1f, direction));
        break;
    case Toggle:
        // Direction plays no part: either way flips the value.
        settings.SetBool(key, !settings.GetBool(key));
        break;
    case Percent:
        // A hand-edited 110 is 4.4 steps, so it moves to 125 or 100. The result is a whole
        // multiple of 25, so the cast drops nothing.
        settings.SetInt(key,
                        static_cast<int>(StepFloat(static_cast<float>(settings.GetInt(key)), kUiScaleStep, direction)));
        break;
    case FrameCap:
        settings.SetInt(key, StepInList(kFrameCaps, settings.GetInt(key), direction));
        break;
    case RenderScale:
        settings.SetInt(key, StepInList(core::kRenderScaleSteps, settings.GetInt(key), direction));
        break;
    case Quality:
    {
        const std::string current = settings.GetString(key);
        const auto at = std::find(core::kQualityPresets.begin(), core::kQualityPresets.end(), current);
        // A name missing from the presets puts at on end(), so index is size + 1 or size - 1 and
        // the clamp picks the last preset either way. At the first or last preset a step outward
        // stays there.
        const int index = static_cast<int>(at - core::kQualityPresets.begin()) + (direction > 0 ? 1 : -1);
        const int last = static_cast<int>(core::kQualityPresets.size()) - 1;
        settings.SetString(key, core::kQualityPresets[static_cast<size_t>(std::clamp(index, 0, last))]);
        break;
    }
    case DeadZone:
        settings.SetFloat(key, StepFloat(settings.GetFloat(key), 0.05f, direction));
        break;
    case Sensitivity:
        settings.SetFloat(key, StepFloat(settings.GetFloat(key), 0.25f, direction));
        break;
    }
    return true;
}

std::string DescribeOption(const core::Settings& settings, std::string_view key)
{
    const OptionRow* row = FindOptionRow(key);
    if (row == nullptr)
    {
        return {};
    }
    switch (row->kind)
    {
    case Volume:
    case DeadZone:
        // Rounded, not cut: a stored value that scales to 79.99999 shows as 80 %, not 79 %.
        return fmt::format("{} %", static_cast<int>(std::lround(settings.GetFloat(key) * 100.0f)));
    case Toggle:
        return settings.GetBool(key) ? "On" : "Off";
    case Percent:
        return fmt::format("{} %", settings.GetInt(key));
    case RenderScale:
    {
        const int scale = settings.GetInt(key);
        return scale == core::kRenderScaleAuto ? std::string("Auto") : fmt::format("{} %", scale);
    }
    case FrameCap:
    {
        const int cap = settings.GetInt(key);
        return cap == 0 ? std::string("Display rate") : fmt::format("{} a second", cap);
    }
    case Quality:
    {
        std::string quality = settings.GetString(key);
        // Checked first, since the capitalising below writes to the first character.
        if (quality.empty())
        {
            return "Auto";
        }
        // ASCII arithmetic that expects a lower-case first letter: 'h' becomes 'H'.
        quality[0] = static_cast<char>(quality[0] - 'a' + 'A');
        return quality;
    }
    case Sensitivity:
        return fmt::format("x{:.2f}", settings.GetFloat(key));
    }
    return {};
}

std::span<const RemappableAction> RemappableActions()
{
    return kActions;
}

std::string_view ActionLabel(std::string_view action)
{
    const auto found = std::find_if(kActions.begin(), kActions.end(),
                                    [action](const RemappableAction& entry) { return entry.action == action; });
    // An unlisted action is shown by its own name; that view refers to the caller's string, which
    // must outlive it.
    return found != kActions.end() ? found->label : action;
}

} // namespace sf::frontend
