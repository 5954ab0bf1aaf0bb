#pragma once
// The player's display, accessibility and game options: their settings keys and ranges, declared once for the
// whole game so that every reader (the window, the HUD, the options screen) finds them, whichever starts first.
// The sound volumes belong to the audio module and the controls to InputBindings. Main thread only.

#include <array>
#include <string_view>

namespace sf::core
{

class Settings;

inline constexpr std::string_view kSettingFullscreen = "display.fullscreen";
/// The window's size in pixels when not fullscreen (and the mode asked for in fullscreen).
inline constexpr std::string_view kSettingWidth = "display.width";
inline constexpr std::string_view kSettingHeight = "display.height";
inline constexpr std::string_view kSettingVsync = "display.vsync";
/// Frames a second at most; 0 follows the display's refresh rate.
inline constexpr std::string_view kSettingFrameCap = "display.fps_cap";
/// The size of every screen's interface, in percent of its designed size.
inline constexpr std::string_view kSettingUiScale = "display.ui_scale";
/// "low", "medium" or "high" (what each draws is the renderer's business), or empty: the one that suits the machine.
inline constexpr std::string_view kSettingQuality = "display.quality";
/// The 3D view's resolution in percent of the window's along each edge (the interface stays at the window's), or 0:
/// the renderer picks what suits the machine and the window's size.
inline constexpr std::string_view kSettingRenderScale = "display.render_scale";
inline constexpr std::string_view kSettingPauseOnFocusLoss = "display.pause_on_focus_loss";
/// HUD colours that stay apart for players who cannot tell red from green (or blue from yellow).
inline constexpr std::string_view kSettingColourSafeHud = "accessibility.colour_safe_hud";
/// Short captions for the sounds that carry meaning (the countdown's warning, incoming fire).
inline constexpr std::string_view kSettingCaptions = "accessibility.captions";
inline constexpr std::string_view kSettingScreenShake = "accessibility.screen_shake";

inline constexpr int kMinWindowWidth = 640;
inline constexpr int kMaxWindowWidth = 7680;
inline constexpr int kMinWindowHeight = 360;
inline constexpr int kMaxWindowHeight = 4320;
inline constexpr int kMaxFrameCap = 360;
inline constexpr int kMinUiScale = 75;
inline constexpr int kMaxUiScale = 200;
/// The quality choices in the order the options screen steps through them; empty is the machine's choice.
inline constexpr std::array<std::string_view, 4> kQualityPresets = {"", "low", "medium", "high"};

/// The render scale the renderer picks itself.
inline constexpr int kRenderScaleAuto = 0;
inline constexpr int kMinRenderScale = 50;
inline constexpr int kMaxRenderScale = 100;
/// The render scale's choices in the order the options screen steps through them (percent); a hand edit may hold
/// any whole percent from kMinRenderScale to kMaxRenderScale.
inline constexpr std::array<int, 6> kRenderScaleSteps = {kRenderScaleAuto, kMinRenderScale, 67, 75, 85,
                                                         kMaxRenderScale};

/// Log id: a string option holds a value outside its choices; the default is used.
inline constexpr std::string_view kLogOptionInvalidChoice = "settings.invalid-choice";

/// Declares the keys above in `settings`, replaces a quality outside kQualityPresets by the default and lifts a
/// render scale between 0 and its smallest scale to that scale, saying so.
void DeclarePlayerOptions(Settings& settings);

} // namespace sf::core
