#pragma once
// OptionsMenu: the options screen, a panel over the main menu or the pause panel. Every change shows at once (the
// volumes, the controls, the display) and Cancel puts every value back as it was when the panel opened; Done keeps
// them and saves the settings file. A new resolution stays only when the player keeps it within kRevertSeconds.
// A remap waits for the next key, mouse button or pad control (Escape or the pad's Back cancel it) and refuses a
// control another action holds, naming it. Main thread only; runs on real time, so it works while paused.

#include "engine/core/game_object.h"
#include "engine/core/input_binding.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "engine/core/settings.h"
#include "engine/ui/markup.h"

#include <optional>
#include <string>
#include <vector>

namespace sf::ui
{
class Image;
class Selectable;
class Text;
} // namespace sf::ui

namespace sf::frontend
{

/// The options screen's logic.
class OptionsMenu final : public core::Script
{
    SF_CLASS(OptionsMenu, core::Script)

  public:
    /// Real seconds before a resolution nobody kept is reverted.
    static constexpr float kRevertSeconds = 15.0f;
    /// Real seconds a remap waits for a control.
    static constexpr float kCaptureSeconds = 8.0f;

    // Designer fields.
    core::Ref<core::GameObject> panel;              ///< The options dialog; inactive at start.
    std::vector<core::Ref<core::GameObject>> pages; ///< One page shown at a time; the first opens.
    core::Ref<ui::Text> resolutionValue;            ///< The resolution row's value.
    core::Ref<core::GameObject> confirmDialog;      ///< "Keep this resolution?"; inactive at start.
    core::Ref<ui::Text> confirmText;                ///< Its countdown line.
    core::Ref<core::GameObject> capturePrompt;      ///< "Press a key for ..."; inactive at start.
    core::Ref<ui::Text> captureText;
    core::Ref<core::GameObject> captureCancel; ///< The prompt's Cancel button (a click on it binds nothing).
    core::Ref<ui::Text> statusText;            ///< The last remap's outcome or conflict.

    /// A tab, lit while one of its pages shows. Filled by the scene in code (the class table carries no colours).
    struct Tab
    {
        core::Ref<ui::Image> image;
        int firstPage = 0;
        int lastPage = 0;
        ui::Color lit;
        ui::Color unlit;
    };
    std::vector<Tab> tabs;

    /// Shows the panel at its first page and remembers every value for Cancel.
    void Open();
    /// Keeps the changes, saves them and closes.
    void Done();
    /// Puts every value back as it was when the panel opened and closes.
    void Cancel();
    /// Shows page `index` (out of range does nothing).
    void ShowPage(int index);
    /// One step up or down of the row of that settings key.
    void Increase(std::string key);
    void Decrease(std::string key);
    /// Picks the next or previous size of the display's modes (not applied yet).
    void NextResolution();
    void PreviousResolution();
    /// Applies the picked size and asks to keep it.
    void ApplyResolution();
    void KeepResolution();
    void RevertResolution();
    /// Waits for the control that `action` takes on the keyboard/mouse or on the gamepad.
    void RebindKeyboard(std::string action);
    void RebindGamepad(std::string action);
    void CancelCapture();
    /// Every control back to its default.
    void ResetControls();

    /// True while a remap waits for its control.
    [[nodiscard]] bool IsCapturing() const { return m_capture.has_value(); }
    /// The size picked on the resolution row.
    [[nodiscard]] int GetPickedMode() const { return m_pickedMode; }

  protected:
    void Start() override;
    void Update() override;

  private:
    struct Capture
    {
        std::string action;
        core::InputDevice device = core::InputDevice::KeyboardMouse;
        bool isAxis = false;
        std::optional<core::InputSource> firstHalf; ///< The negative end of a pair, once pressed.
        float waited = 0.0f;
    };

    void Step(const std::string& key, int direction);
    void StartCapture(std::string action, core::InputDevice device);
    void EndCapture();
    void UpdateCapture(float deltaTime);
    [[nodiscard]] std::optional<core::InputSource> PressedSource() const;
    [[nodiscard]] std::optional<core::InputSource> PressedKeyOrMouse() const;
    [[nodiscard]] std::optional<core::InputSource> PressedPadControl() const;
    void Take(const core::InputSource& source);
    void ShowCapturePrompt();
    void ApplyLive();
    void PickCurrentMode();
    void ShowResolution();
    void SetResolution(int width, int height);
    void Close();
    [[nodiscard]] ui::Selectable* GetFocus();
    void SetFocus(const core::Ref<ui::Selectable>& selectable);

    std::optional<core::SettingsSnapshot> m_snapshot;
    std::optional<Capture> m_capture;
    int m_pickedMode = 0;
    std::optional<std::pair<int, int>> m_revertTo; ///< The size before an applied one, while it is not kept.
    float m_revertLeft = 0.0f;
    core::Ref<ui::Selectable> m_focusBeforeOpen;    ///< Given back when the panel closes.
    core::Ref<ui::Selectable> m_focusBeforeCapture; ///< Given back when the prompt closes.
};

} // namespace sf::frontend
