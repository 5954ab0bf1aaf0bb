/*
 * Shows one caption at a time on a canvas that is built when first needed and then reused.
 * ShowCaption checks the player's setting and passes the text to the CaptionLine, whose age
 * decides what is visible. Show sets the age to zero and switches the box on; Update raises the
 * age and switches the box off at kSeconds.
 */
#include "platform/captions.h"

#include "engine/core/engine.h"
#include "engine/core/player_options.h"
#include "engine/core/scene.h"
#include "engine/core/settings.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"

namespace sf::platform
{
namespace
{

constexpr std::string_view kCanvasName = "Captions";
// Above the screens and their panels, below the notices and the adverts.
constexpr int kSortOrder = 850;
// Canvas units from the bottom edge: over the middle of the HUD's bottom row.
constexpr float kBottomOffset = 150.0f;

CaptionLine& MakeLine(core::Engine& engine)
{
    core::GameObject& canvas = ui::CreateCanvas(engine.GetPersistentScene(), kCanvasName, kSortOrder);
    // Show and Update reach this box as child 0 of the canvas, so it has to stay the first child.
    ui::Image& box = ui::CreateImage(canvas, "Box", ui::Anchored({0.5f, 0.0f}, {0.0f, kBottomOffset}, {560.0f, 48.0f}),
                                     {}, {0.0f, 0.0f, 0.0f, 0.75f});
    // Neither the box nor its text takes pointer hits, so buttons beneath a caption still work.
    box.SetRaycastTarget(false);
    ui::Text& text = ui::CreateText(
        box.GetGameObject(), "Text", ui::Stretch(6.0f),
        {.text = {}, .fontSize = 24.0f, .alignment = ui::TextAnchor::MiddleCenter, .color = {1.0f, 1.0f, 1.0f, 1.0f}});
    text.SetRaycastTarget(false);
    auto* line = canvas.AddComponent<CaptionLine>();
    line->label = &text;
    return *line;
}

} // namespace

SF_DEFINE_CLASS(CaptionLine)
void CaptionLine::Describe(Builder& c)
{
    c.Field("label", &CaptionLine::label);
}

void ShowCaption(core::Engine& engine, std::string_view text)
{
    if (!engine.GetSettings().GetBool(core::kSettingCaptions))
    {
        return;
    }
    auto* line = engine.GetPersistentScene().FindObjectOfType<CaptionLine>();
    (line != nullptr ? *line : MakeLine(engine)).Show(text);
}

void CaptionLine::Show(std::string_view text)
{
    // Restarting the age gives a replacing caption its full three seconds.
    m_age = 0.0f;
    if (label)
    {
        label->SetText(text);
    }
    // The box, not the canvas: this script lives on the canvas and keeps counting.
    if (core::Transform* box = GetTransform().GetChild(0))
    {
        box->GetGameObject().SetActive(true);
    }
}

std::string_view CaptionLine::GetShown() const
{
    return m_age < kSeconds && label ? std::string_view(label->GetText()) : std::string_view();
}

void CaptionLine::Update()
{
    // The age starts at kSeconds, so a line that has shown nothing yet is idle.
    if (m_age >= kSeconds)
    {
        return;
    }
    // Unscaled time lets a caption run out even while the pause holds the time scale at zero.
    m_age += GetEngine().GetTime().unscaledDeltaTime;
    if (m_age >= kSeconds)
    {
        if (core::Transform* box = GetTransform().GetChild(0))
        {
            box->GetGameObject().SetActive(false);
        }
    }
}

} // namespace sf::platform
