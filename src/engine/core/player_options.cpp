/*
 * Registers every player option with its default and, for the numbers, its limits, then reads two
 * of them back and repairs what a simple range or type cannot rule out. Quality is text with a
 * fixed set of choices, and the render scale has a hole in its range. A repaired value is logged
 * and stored again in the same settings object.
 */
#include "engine/core/player_options.h"

#include "engine/core/log.h"
#include "engine/core/settings.h"

#include <algorithm>

namespace sf::core
{

void DeclarePlayerOptions(Settings& settings)
{
    settings.DeclareBool(kSettingFullscreen, false);
    settings.DeclareInt(kSettingWidth, 1280, kMinWindowWidth, kMaxWindowWidth);
    settings.DeclareInt(kSettingHeight, 720, kMinWindowHeight, kMaxWindowHeight);
    settings.DeclareBool(kSettingVsync, true);
    settings.DeclareInt(kSettingFrameCap, 0, 0, kMaxFrameCap);
    settings.DeclareInt(kSettingUiScale, 100, kMinUiScale, kMaxUiScale);
    settings.DeclareString(kSettingQuality, "");
    settings.DeclareInt(kSettingRenderScale, kRenderScaleAuto, kRenderScaleAuto, kMaxRenderScale);
    settings.DeclareBool(kSettingPauseOnFocusLoss, true);
    settings.DeclareBool(kSettingColourSafeHud, false);
    settings.DeclareBool(kSettingCaptions, false);
    settings.DeclareBool(kSettingScreenShake, true);

    const std::string quality = settings.GetString(kSettingQuality);
    // The comparison is exact, so "high" passes while "High" or "ultra" is replaced.
    if (std::find(kQualityPresets.begin(), kQualityPresets.end(), quality) == kQualityPresets.end())
    {
        Log(LogLevel::Warning, kLogOptionInvalidChoice,
            "settings '{}' = \"{}\" is not low, medium or high; using the one that suits this machine", kSettingQuality,
            CutForLog(quality));
        settings.ResetToDefault(kSettingQuality);
    }
    // The range the file is clamped to keeps 0 for the automatic choice, so the gap up to the smallest scale is
    // closed here.
    const int renderScale = settings.GetInt(kSettingRenderScale);
    // A stored 30 is raised to 50, while 0 and 67 are left as they are.
    if (renderScale != kRenderScaleAuto && renderScale < kMinRenderScale)
    {
        Log(LogLevel::Warning, kLogSettingsClamped, "settings '{}' = {} is below {} %; using {}", kSettingRenderScale,
            renderScale, kMinRenderScale, kMinRenderScale);
        settings.SetInt(kSettingRenderScale, kMinRenderScale);
    }
}

} // namespace sf::core
