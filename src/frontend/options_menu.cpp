/*
 * Turns button operations into immediate changes of settings and bindings, with a way back. Open
 * takes a settings snapshot, Increase and Decrease write a step through StepOption and push it
 * live, and Done or Cancel end in Close after saving or restoring. A picked resolution is applied
 * on trial: m_revertTo holds the former size while Update counts down to RevertResolution. A remap
 * is a small state machine, in which StartCapture fills m_capture, Update polls for a control,
 * Take binds it and EndCapture gives navigation and focus back. Both optionals double as the flag
 * that their process is running.
 */
#include "frontend/options_menu.h"

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/input_bindings.h"
#include "engine/core/player_options.h"
#include "engine/modules/engine_modules.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "frontend/option_rows.h"
#include "frontend/screen_services.h"
#include "platform/display_modes.h"

#include <fmt/format.h>

#include <cmath>

namespace sf::frontend
{
namespace
{

// A stick or trigger counts as moved for a remap past this.
constexpr float kCaptureAxisPoint = 0.6f;
// Pixels the mouse moves in one frame to be taken for an axis (a slow move towards Cancel is not).
constexpr float kCaptureFlickPixels = 60.0f;

// Skips an unset reference, so a scene may leave a label out and the logic around it still runs.
void SetText(const core::Ref<ui::Text>& text, std::string_view value)
{
    if (text)
    {
        text->SetText(value);
    }
}

} // namespace

SF_DEFINE_CLASS(OptionsMenu)
void OptionsMenu::Describe(Builder& c)
{
    c.Operation("Open", &OptionsMenu::Open);
    c.Operation("Done", &OptionsMenu::Done);
    c.Operation("Cancel", &OptionsMenu::Cancel);
    c.Operation("ShowPage", &OptionsMenu::ShowPage);
    c.Operation("Increase", &OptionsMenu::Increase);
    c.Operation("Decrease", &OptionsMenu::Decrease);
    c.Operation("NextResolution", &OptionsMenu::NextResolution);
    c.Operation("PreviousResolution", &OptionsMenu::PreviousResolution);
    c.Operation("ApplyResolution", &OptionsMenu::ApplyResolution);
    c.Operation("KeepResolution", &OptionsMenu::KeepResolution);
    c.Operation("RevertResolution", &OptionsMenu::RevertResolution);
    c.Operation("RebindKeyboard", &OptionsMenu::RebindKeyboard);
    c.Operation("RebindGamepad", &OptionsMenu::RebindGamepad);
    c.Operation("CancelCapture", &OptionsMenu::CancelCapture);
    c.Operation("ResetControls", &OptionsMenu::ResetControls);
    c.Field("panel", &OptionsMenu::panel);
    c.Field("pages", &OptionsMenu::pages);
    c.Field("resolutionValue", &OptionsMenu::resolutionValue);
    c.Field("confirmDialog", &OptionsMenu::confirmDialog);
    c.Field("confirmText", &OptionsMenu::confirmText);
    c.Field("capturePrompt", &OptionsMenu::capturePrompt);
    c.Field("captureText", &OptionsMenu::captureText);
    c.Field("captureCancel", &OptionsMenu::captureCancel);
    c.Field("statusText", &OptionsMenu::statusText);
}

void OptionsMenu::Start()
{
    // Hides both dialogs whatever state the scene gave them. The panel is left alone here.
    SetObjectActive(confirmDialog, false);
    SetObjectActive(capturePrompt, false);
}

ui::Selectable* OptionsMenu::GetFocus()
{
    ui::UiSystem* ui = ui::FindUiSystem(GetEngine());
    return ui != nullptr ? ui->GetEventSystem().GetSelected() : nullptr;
}

// Leaves the selection as it is when the target is unset, inactive or disabled, so a remembered
// widget that has since been hidden is not selected.
void OptionsMenu::SetFocus(const core::Ref<ui::Selectable>& selectable)
{
    ui::UiSystem* ui = ui::FindUiSystem(GetEngine());
    if (ui != nullptr && selectable && selectable->IsActiveAndEnabled())
    {
        ui->GetEventSystem().SetSelected(selectable.Get());
    }
}

void OptionsMenu::Open()
{
    // Focus and settings are recorded before anything changes. Calling Open again replaces both,
    // and Cancel would then go back to that later point.
    m_focusBeforeOpen = GetFocus();
    m_snapshot = GetEngine().GetSettings().TakeSnapshot();
    SetObjectActive(panel, true);
    SetText(statusText, "");
    ShowPage(0);
    PickCurrentMode();
}

void OptionsMenu::Done()
{
    // Ends a waiting remap first, because EndCapture is what turns UI navigation back on.
    EndCapture();
    core::Settings& settings = GetEngine().GetSettings();
    // The changes are already live, so this concerns the file alone: nothing is written when no
    // setting changed or saving is off.
    if (settings.IsDirty() && settings.IsSavingEnabled())
    {
        (void)settings.Save(); // a failure is logged once and the old file kept
    }
    Close();
}

void OptionsMenu::Close()
{
    // Without a snapshot a further Cancel restores nothing until Open takes a new one.
    m_snapshot.reset();
    m_revertTo.reset();
    SetObjectActive(confirmDialog, false);
    SetObjectActive(panel, false);
    SetFocus(m_focusBeforeOpen);
}

void OptionsMenu::Cancel()
{
    EndCapture();
    // Restoring changes the stored values, and ApplyLive then carries them to the audio and the
    // bindings. With a volume of 80 % at Open and 50 % now, both steps are needed for the player
    // to hear 80 % again.
    if (m_snapshot)
    {
        GetEngine().GetSettings().Restore(*m_snapshot);
        ApplyLive();
    }
    Close();
}

void OptionsMenu::ShowPage(int index)
{
    // Checked before any page is touched, so a bad index leaves the current page and its tab
    // showing.
    if (index < 0 || index >= static_cast<int>(pages.size()))
    {
        return;
    }
    for (size_t i = 0; i < pages.size(); ++i)
    {
        SetObjectActive(pages[i], static_cast<int>(i) == index);
    }
    for (const Tab& tab : tabs)
    {
        if (tab.image)
        {
            // Both ends of the range count: a tab with firstPage 1 and lastPage 3 is lit on pages
            // 1, 2 and 3, and takes its unlit colour on page 0.
            tab.image->SetColor(index >= tab.firstPage && index <= tab.lastPage ? tab.lit : tab.unlit);
        }
    }
}

void OptionsMenu::Increase(std::string key)
{
    Step(key, 1);
}

void OptionsMenu::Decrease(std::string key)
{
    Step(key, -1);
}

void OptionsMenu::Step(const std::string& key, int direction)
{
    // A key that is no row changes nothing, so the audio and bindings are not reapplied for it.
    if (StepOption(GetEngine().GetSettings(), key, direction))
    {
        ApplyLive();
    }
}

// What the game reads on its own each frame (the display, the HUD, the captions) needs nothing here.
void OptionsMenu::ApplyLive()
{
    modules::ApplyAudioSettings(GetEngine());
    GetEngine().GetBindings().Reload();
}

// [SECTION] Resolution

void OptionsMenu::PickCurrentMode()
{
    const core::Settings& settings = GetEngine().GetSettings();
    const int width = settings.GetInt(core::kSettingWidth);
    const int height = settings.GetInt(core::kSettingHeight);
    const std::span<const platform::DisplayMode> modes = platform::ListDisplayModes(GetEngine());
    // The size in use, else the mode nearest to it in area.
    m_pickedMode = 0;
    // -1 means no mode has been measured yet, so the first one is accepted whatever its distance.
    long best = -1;
    for (size_t i = 0; i < modes.size(); ++i)
    {
        // The extra 1 for a different width separates shapes of equal area. With 1600 x 900 in
        // use, 1440 x 1000 also covers 1,440,000 pixels but scores 1, while the exact size scores
        // 0. On equal scores the earlier mode stays, since the comparison is strict.
        const long distance =
            std::labs(static_cast<long>(modes[i].width) * modes[i].height - static_cast<long>(width) * height) +
            (modes[i].width == width ? 0 : 1);
        if (best < 0 || distance < best)
        {
            best = distance;
            m_pickedMode = static_cast<int>(i);
        }
    }
    ShowResolution();
}

void OptionsMenu::ShowResolution()
{
    const std::span<const platform::DisplayMode> modes = platform::ListDisplayModes(GetEngine());
    const platform::DisplayMode& mode = modes[static_cast<size_t>(m_pickedMode)];
    SetText(resolutionValue, fmt::format("{} x {}", mode.width, mode.height));
}

void OptionsMenu::NextResolution()
{
    const auto count = static_cast<int>(platform::ListDisplayModes(GetEngine()).size());
    // Stops at the last mode instead of wrapping round. Only the pick moves; the settings stay as
    // they are until ApplyResolution.
    m_pickedMode = std::min(m_pickedMode + 1, count - 1);
    ShowResolution();
}

void OptionsMenu::PreviousResolution()
{
    m_pickedMode = std::max(m_pickedMode - 1, 0);
    ShowResolution();
}

void OptionsMenu::SetResolution(int width, int height)
{
    core::Settings& settings = GetEngine().GetSettings();
    // Writing the two settings is enough to change the size, because the display reads them by
    // itself; no ApplyLive is needed.
    settings.SetInt(core::kSettingWidth, width);
    settings.SetInt(core::kSettingHeight, height);
}

void OptionsMenu::ApplyResolution()
{
    const core::Settings& settings = GetEngine().GetSettings();
    const std::pair<int, int> current{settings.GetInt(core::kSettingWidth), settings.GetInt(core::kSettingHeight)};
    const platform::DisplayMode& mode = platform::ListDisplayModes(GetEngine())[static_cast<size_t>(m_pickedMode)];
    // Picking the size already in use starts no countdown and opens no dialog.
    if (current == std::pair{mode.width, mode.height})
    {
        return;
    }
    // Uses the size read above, before SetResolution overwrites it. Setting m_revertTo is also
    // what starts the countdown in Update.
    m_revertTo = current;
    m_revertLeft = kRevertSeconds;
    SetResolution(mode.width, mode.height);
    SetObjectActive(confirmDialog, true);
    SetText(confirmText, fmt::format("Going back in {} s", static_cast<int>(kRevertSeconds)));
}

void OptionsMenu::KeepResolution()
{
    // The new size is already in the settings, so keeping it means just stopping the countdown.
    // The file is written by Done.
    m_revertTo.reset();
    SetObjectActive(confirmDialog, false);
}

void OptionsMenu::RevertResolution()
{
    if (m_revertTo)
    {
        SetResolution(m_revertTo->first, m_revertTo->second);
    }
    m_revertTo.reset();
    SetObjectActive(confirmDialog, false);
    // Brings the row back to the size now in use, as it would otherwise still show the rejected
    // one.
    PickCurrentMode();
}

// [SECTION] Remapping

void OptionsMenu::RebindKeyboard(std::string action)
{
    StartCapture(std::move(action), core::InputDevice::KeyboardMouse);
}

void OptionsMenu::RebindGamepad(std::string action)
{
    StartCapture(std::move(action), core::InputDevice::Gamepad);
}

void OptionsMenu::StartCapture(std::string action, core::InputDevice device)
{
    const core::ActionMap& actions = GetEngine().GetInput().GetActions();
    // An unknown action returns before any state changes: no prompt opens and navigation stays on.
    const std::optional<size_t> index = actions.Find(action);
    if (!index)
    {
        return;
    }
    m_capture = Capture{.action = std::move(action),
                        .device = device,
                        .isAxis = actions.GetDesc(*index).kind == core::ActionKind::Axis,
                        .firstHalf = std::nullopt,
                        .waited = 0.0f};
    // Read before the prompt opens, so that EndCapture can return the selection to the button that
    // started the remap.
    m_focusBeforeCapture = GetFocus();
    // Enter, Space and the pad's A are controls to take now, not presses of the focused button.
    if (ui::UiSystem* ui = ui::FindUiSystem(GetEngine()))
    {
        ui->GetEventSystem().SetNavigationEnabled(false);
    }
    SetObjectActive(capturePrompt, true);
    ShowCapturePrompt();
}

void OptionsMenu::ShowCapturePrompt()
{
    // Runs when the capture starts and again from Take once the first half of a pair is in, which
    // selects the "other way" wording.
    if (!m_capture)
    {
        return;
    }
    const bool pad = m_capture->device == core::InputDevice::Gamepad;
    const std::string_view label = ActionLabel(m_capture->action);
    std::string text;
    if (m_capture->firstHalf)
    {
        text = fmt::format("{}: now the {} for the other way", label, pad ? "button" : "key");
    }
    else if (m_capture->isAxis)
    {
        text =
            pad ? fmt::format("{}: move a stick, or press the button for left / down first", label)
                : fmt::format("{}: press the key for left / down / back first,\nor turn the wheel or flick the mouse",
                              label);
    }
    else
    {
        text = pad ? fmt::format("{}: press a pad button, trigger or stick", label)
                   : fmt::format("{}: press a key or mouse button", label);
    }
    SetText(captureText, text + (pad ? "\n(Esc cancels)" : "\n(Esc or the pad's Back cancels)"));
}

void OptionsMenu::CancelCapture()
{
    // The message is written just for a remap that was really waiting, so a stray Cancel leaves
    // the last outcome on screen.
    if (m_capture)
    {
        SetText(statusText, "Nothing changed.");
    }
    EndCapture();
}

void OptionsMenu::EndCapture()
{
    // Lets Done, Cancel and ResetControls call this unconditionally: with no remap waiting, focus
    // and navigation are not touched.
    if (!m_capture)
    {
        return;
    }
    m_capture.reset();
    if (ui::UiSystem* ui = ui::FindUiSystem(GetEngine()))
    {
        ui->GetEventSystem().SetNavigationEnabled(true);
    }
    SetObjectActive(capturePrompt, false);
    SetFocus(m_focusBeforeCapture);
}

void OptionsMenu::ResetControls()
{
    // A remap still waiting is dropped first, or the next press would bind over the fresh
    // defaults.
    EndCapture();
    GetEngine().GetBindings().ResetToDefaults();
    SetText(statusText, "Every control is back to its default.");
}

void OptionsMenu::Update()
{
    // Unscaled time keeps both timers running while the game is paused.
    const float delta = GetEngine().GetTime().unscaledDeltaTime;
    if (m_capture)
    {
        UpdateCapture(delta);
    }
    if (m_revertTo)
    {
        m_revertLeft -= delta;
        if (m_revertLeft <= 0.0f)
        {
            RevertResolution();
            // RevertResolution has emptied m_revertTo and hidden the dialog, so there is no
            // countdown text left to write.
            return;
        }
        // Rounds up, so 14.2 s left reads 15 and 0.3 s reads 1; 0 is not shown, as the revert
        // comes first.
        SetText(confirmText, fmt::format("Going back in {} s", static_cast<int>(std::ceil(m_revertLeft))));
    }
}

void OptionsMenu::UpdateCapture(float deltaTime)
{
    m_capture->waited += deltaTime;
    // The limit is tested before the controls, so a press in the very frame it runs out is not
    // taken. Both halves of a pair share the one limit, because Take does not reset the time.
    if (m_capture->waited >= kCaptureSeconds)
    {
        SetText(statusText, "No control was pressed; nothing changed.");
        EndCapture();
        return;
    }
    if (const std::optional<core::InputSource> source = PressedSource())
    {
        Take(*source);
    }
}

std::optional<core::InputSource> OptionsMenu::PressedSource() const
{
    return m_capture->device == core::InputDevice::KeyboardMouse ? PressedKeyOrMouse() : PressedPadControl();
}

std::optional<core::InputSource> OptionsMenu::PressedKeyOrMouse() const
{
    using core::SourceKind;
    const core::Input& input = GetEngine().GetInput();
    // Keys are tried before mouse buttons, wheel and motion, and the lowest key code wins when
    // several go down in one frame. The code is stored in a uint8_t, so it must stay below 256.
    for (int key = 0; key < static_cast<int>(core::Key::Count); ++key)
    {
        // Escape cancels (through the prompt's Cancel).
        if (static_cast<core::Key>(key) != core::Key::Escape && input.GetKeyDown(static_cast<core::Key>(key)))
        {
            return core::InputSource{SourceKind::Key, static_cast<uint8_t>(key), 0};
        }
    }
    // A click on the prompt's Cancel must reach that button and not be bound, so mouse buttons are
    // ignored while the pointer is over it.
    const bool overCancel =
        captureCancel && captureCancel->GetComponent<ui::RectTransform>() != nullptr &&
        captureCancel->GetComponent<ui::RectTransform>()->GetScreenRect().Contains(input.GetMousePosition());
    for (int button = 0; button < 3 && !overCancel; ++button)
    {
        if (input.GetMouseButtonDown(button))
        {
            return core::InputSource{SourceKind::MouseButton, static_cast<uint8_t>(button), 0};
        }
    }
    // An axis also takes the wheel, or a deliberate flick of the mouse along one direction.
    if (m_capture->isAxis && input.GetScroll() != 0.0f)
    {
        return core::InputSource{SourceKind::MouseWheel, 0, 0};
    }
    const core::Vec2 motion = input.GetMouseMotion();
    if (m_capture->isAxis && std::max(std::fabs(motion.x), std::fabs(motion.y)) >= kCaptureFlickPixels)
    {
        // The larger component picks the axis, 0 for x and 1 for y, with a tie going to x. A
        // motion of (70, -20) passes the 60 pixel limit and gives x.
        return core::InputSource{SourceKind::MouseMotion,
                                 std::fabs(motion.x) >= std::fabs(motion.y) ? uint8_t{0} : uint8_t{1}, 0};
    }
    return std::nullopt;
}

std::optional<core::InputSource> OptionsMenu::PressedPadControl() const
{
    using core::SourceKind;
    const core::Input& input = GetEngine().GetInput();
    for (int button = 0; button < static_cast<int>(core::PadButton::Count); ++button)
    {
        // The pad's Back cancels (through the prompt's Cancel).
        const auto pad = static_cast<core::PadButton>(button);
        if (pad != core::PadButton::Back && input.GetPadButtonDown(pad))
        {
            return core::InputSource{SourceKind::PadButton, static_cast<uint8_t>(button), 0};
        }
    }
    for (int axis = 0; axis < static_cast<int>(core::PadAxis::Count); ++axis)
    {
        const float value = input.GetPadAxis(static_cast<core::PadAxis>(axis));
        if (std::fabs(value) < kCaptureAxisPoint)
        {
            continue;
        }
        // Relies on the enum listing the sticks before the triggers; a new stick axis placed after
        // LeftTrigger would be taken for a trigger.
        const bool trigger = axis >= static_cast<int>(core::PadAxis::LeftTrigger);
        // A stick taken whole by an axis action, by one direction for a button (stick y reads up as positive).
        const bool isY =
            axis == static_cast<int>(core::PadAxis::LeftY) || axis == static_cast<int>(core::PadAxis::RightY);
        const float upPositive = isY ? -value : value;
        // Sign 0 takes the axis whole. For a button action, a stick x of -0.7 gives -1, and a
        // stick y of -0.7 is turned round to 0.7 and gives 1.
        const int8_t sign = trigger || m_capture->isAxis ? 0 : static_cast<int8_t>(upPositive > 0.0f ? 1 : -1);
        return core::InputSource{SourceKind::PadAxis, static_cast<uint8_t>(axis), sign};
    }
    return std::nullopt;
}

void OptionsMenu::Take(const core::InputSource& source)
{
    Capture& capture = *m_capture;
    const bool digital = source.kind == core::SourceKind::Key || source.kind == core::SourceKind::MouseButton ||
                         source.kind == core::SourceKind::PadButton;
    core::Binding binding{source, std::nullopt};
    // An axis needs two digital controls: pressing A and then D gives D as the source and A as its
    // negative. A wheel, mouse motion or pad axis serves alone, even after a first half, which is
    // then dropped.
    if (capture.isAxis && digital)
    {
        if (!capture.firstHalf)
        {
            capture.firstHalf = source;
            ShowCapturePrompt();
            return;
        }
        if (*capture.firstHalf == source)
        {
            return; // the same key again: wait for the other one
        }
        binding.negative = capture.firstHalf;
    }
    const std::vector<core::Binding> list{binding};
    const std::string action = capture.action;
    const core::RebindResult result =
        GetEngine().GetBindings().Rebind(action, capture.device, core::FormatBindings(list));
    if (result.status == core::RebindStatus::Applied)
    {
        SetText(statusText, fmt::format("{}: {}", ActionLabel(action),
                                        core::DisplayNameOf(list, GetEngine().GetBindings().GetPadFaceLabels())));
    }
    else if (result.conflict)
    {
        SetText(statusText, fmt::format("{} already does \"{}\": remap that first, or pick another",
                                        core::DisplayNameOf(list, GetEngine().GetBindings().GetPadFaceLabels()),
                                        ActionLabel(result.conflict->action)));
    }
    else
    {
        SetText(statusText, "That control cannot be used here.");
    }
    // Comes last because it destroys the capture that the local reference points to.
    EndCapture();
}

} // namespace sf::frontend
