/*
 * Shows one timed line of text on a canvas of its own. Show stores the text, restarts the clock
 * and builds the canvas if there is none; Update has to be called regularly with real time to age
 * the notice and hide it. A non-empty m_text marks a notice as running.
 */
#include "platform/screen_notice.h"

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"

namespace sf::platform
{
namespace
{

// Above the screens, below the adverts' overlay.
constexpr int kNoticeSortOrder = 900;
// Canvas units from the top edge: under a 56-unit top banner and above the screens' titles and buttons.
constexpr float kTopOffset = 64.0f;

} // namespace

ScreenNotice::ScreenNotice(core::Engine& engine, std::string_view canvasName)
    : m_engine(engine), m_canvasName(canvasName)
{
}

ScreenNotice::~ScreenNotice()
{
    // The canvas sits in the persistent scene, so it is destroyed here; the engine must outlive
    // this object.
    if (core::GameObject* canvas = m_canvas.Get())
    {
        m_engine.Destroy(*canvas);
    }
}

void ScreenNotice::Show(std::string text)
{
    // A second notice replaces the first and gets the full time again.
    m_text = std::move(text);
    m_age = 0.0f;
    if (!m_canvas)
    {
        core::GameObject& canvas = ui::CreateCanvas(m_engine.GetPersistentScene(), m_canvasName, kNoticeSortOrder);
        ui::Image& box =
            ui::CreateImage(canvas, "Box", ui::Anchored({0.5f, 1.0f}, {0.0f, -kTopOffset}, {640.0f, 56.0f}), {},
                            {0.12f, 0.05f, 0.05f, 0.92f});
        // Box and label both ignore the pointer, so presses reach the controls beneath them.
        box.SetRaycastTarget(false);
        ui::Text& label = ui::CreateText(box.GetGameObject(), "Text", ui::Stretch(8.0f),
                                         {.text = {},
                                          .fontSize = 24.0f,
                                          .alignment = ui::TextAnchor::MiddleCenter,
                                          .color = {1.0f, 0.9f, 0.85f, 1.0f}});
        label.SetRaycastTarget(false);
        m_label = &label;
        m_canvas = &canvas;
    }
    if (ui::Text* label = m_label.Get())
    {
        label->SetText(m_text);
    }
    if (core::GameObject* canvas = m_canvas.Get())
    {
        canvas->SetActive(true);
    }
}

void ScreenNotice::Update(float unscaledDeltaTime)
{
    if (m_text.empty())
    {
        return;
    }
    m_age += unscaledDeltaTime;
    if (m_age >= kSeconds)
    {
        // Clearing the text stops the ageing; the canvas is only hidden, ready for the next Show.
        m_text.clear();
        if (core::GameObject* canvas = m_canvas.Get())
        {
            canvas->SetActive(false);
        }
    }
}

} // namespace sf::platform
