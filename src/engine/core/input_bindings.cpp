/*
 * Keeps the bindings in an ActionMap and their text in Settings in step. Attach declares a key
 * with a default for each action and device, then Reload parses the stored text and pushes the
 * result into the map, along with the dead zone and the camera scales. Rebind goes the other way:
 * it checks new text, stores it and updates the map itself. ResetToDefaults changes the settings
 * first and lets Reload carry them over. Before Attach there are no settings, so Reload and
 * ResetToDefaults do nothing, while Rebind still changes the map.
 */
#include "engine/core/input_bindings.h"

#include "engine/core/default_actions.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"

#include <fmt/format.h>

#include <algorithm>

namespace sf::core
{
namespace
{

constexpr std::array kDevices = {InputDevice::KeyboardMouse, InputDevice::Gamepad};

std::string_view DefaultText(const ActionDesc& desc, InputDevice device)
{
    return device == InputDevice::Gamepad ? desc.gamepad : desc.keyboardMouse;
}

} // namespace

std::string InputBindings::SettingKey(std::string_view action, InputDevice device)
{
    return fmt::format("input.{}.{}", action, device == InputDevice::Gamepad ? "gamepad" : "keyboard");
}

// The keys are declared before the closing Reload because Reload reads them all. Default texts are
// dereferenced without a check, so each one in the action table has to parse.
void InputBindings::Attach(Settings& settings)
{
    m_settings = &settings;
    for (size_t i = 0; i < m_actions.GetCount(); ++i)
    {
        const ActionDesc& desc = m_actions.GetDesc(i);
        for (const InputDevice device : kDevices)
        {
            // Defaults are stored in their formatted spelling, so a list set back to them compares equal.
            settings.DeclareString(SettingKey(desc.name, device),
                                   FormatBindings(*ParseBindings(DefaultText(desc, device))));
        }
    }
    settings.DeclareFloat(kSettingDeadZone, kStickDeadZone, 0.0f, kMaxStickDeadZone);
    settings.DeclareFloat(kSettingCameraSensitivity, 1.0f, kMinCameraSensitivity, kMaxCameraSensitivity);
    settings.DeclareBool(kSettingCameraInvertX, false);
    settings.DeclareBool(kSettingCameraInvertY, false);
    Reload();
}

void InputBindings::Reload()
{
    if (m_settings == nullptr)
    {
        return;
    }
    Settings& settings = *m_settings;
    for (size_t i = 0; i < m_actions.GetCount(); ++i)
    {
        const ActionDesc& desc = m_actions.GetDesc(i);
        for (const InputDevice device : kDevices)
        {
            const std::string key = SettingKey(desc.name, device);
            const std::string stored = settings.GetString(key);
            std::optional<std::vector<Binding>> bindings = ParseBindings(stored);
            // Testing the positive end is enough because ParseBindings refuses mixed pairs. An
            // empty list also fits, so an action the player unbound stays unbound instead of
            // returning to its default.
            const bool fits =
                bindings && std::all_of(bindings->begin(), bindings->end(),
                                        [device](const Binding& b) { return DeviceOf(b.positive) == device; });
            if (!fits)
            {
                const std::string defaultText = FormatBindings(*ParseBindings(DefaultText(desc, device)));
                Log(LogLevel::Warning, kLogInputBindingInvalid,
                    "settings '{}' = \"{}\" does not name {} controls; using \"{}\"", key, stored,
                    device == InputDevice::Gamepad ? "gamepad" : "keyboard or mouse", defaultText);
                // The setting is reset along with the list in use, so the rejected text does not
                // stay behind as the stored value.
                settings.ResetToDefault(key);
                bindings = ParseBindings(defaultText);
            }
            m_actions.SetBindings(i, device, std::move(*bindings));
        }
    }
    m_actions.SetStickDeadZone(settings.GetFloat(kSettingDeadZone));
    const float sensitivity = settings.GetFloat(kSettingCameraSensitivity);
    // Inversion is a negative scale: sensitivity 1.5 with the invert key set gives -1.5. An action
    // table without the orbit action is skipped.
    const auto orbit = [&](std::string_view action, std::string_view invertKey)
    {
        if (const std::optional<size_t> index = m_actions.Find(action))
        {
            m_actions.SetScale(*index, settings.GetBool(invertKey) ? -sensitivity : sensitivity);
        }
    };
    orbit(kActionOrbitHorizontal, kSettingCameraInvertX);
    orbit(kActionOrbitVertical, kSettingCameraInvertY);
}

RebindResult InputBindings::Rebind(std::string_view action, InputDevice device, std::string_view text)
{
    const std::optional<size_t> index = m_actions.Find(action);
    if (!index)
    {
        return {.status = RebindStatus::UnknownAction, .conflict = std::nullopt};
    }
    std::optional<std::vector<Binding>> bindings = ParseBindings(text);
    if (!bindings)
    {
        return {.status = RebindStatus::InvalidBinding, .conflict = std::nullopt};
    }
    // Every binding is checked before anything is written, so a failure on the second one leaves
    // the first unapplied as well.
    for (const Binding& binding : *bindings)
    {
        if (DeviceOf(binding.positive) != device)
        {
            return {.status = RebindStatus::WrongDevice, .conflict = std::nullopt};
        }
        if (std::optional<BindingHolder> holder = m_actions.FindConflict(*index, binding))
        {
            return {.status = RebindStatus::Conflict, .conflict = std::move(holder)};
        }
    }
    if (m_settings != nullptr)
    {
        // Stored in the formatted spelling, so "A/D" is saved as "a/d" and can match the declared
        // default. This must come before the next step, which moves the list away.
        m_settings->SetString(SettingKey(action, device), FormatBindings(*bindings));
    }
    m_actions.SetBindings(*index, device, std::move(*bindings));
    return {.status = RebindStatus::Applied, .conflict = std::nullopt};
}

void InputBindings::ResetToDefaults()
{
    if (m_settings == nullptr)
    {
        return;
    }
    for (size_t i = 0; i < m_actions.GetCount(); ++i)
    {
        for (const InputDevice device : kDevices)
        {
            m_settings->ResetToDefault(SettingKey(m_actions.GetDesc(i).name, device));
        }
    }
    for (const std::string_view key :
         {kSettingDeadZone, kSettingCameraSensitivity, kSettingCameraInvertX, kSettingCameraInvertY})
    {
        m_settings->ResetToDefault(key);
    }
    // The resets above touch the settings alone; this brings the map into line with them.
    Reload();
}

std::string InputBindings::GetDisplayName(std::string_view action, InputDevice device) const
{
    const std::optional<size_t> index = m_actions.Find(action);
    return index ? DisplayNameOf(m_actions.GetBindings(*index, device), m_padLabels) : std::string();
}

} // namespace sf::core
