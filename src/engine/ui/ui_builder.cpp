/*
 * Assembles UI elements as small object trees, with the larger widgets built from the simpler
 * helpers. CreateElement makes an object with its RectTransform, and CreateImage and CreateText
 * put a graphic on such an object. The button, slider, scrollbar and scroll view start from
 * CreateImage, so their background image shares an object with the widget component. The last
 * three then create their moving part as a descendant and hand its RectTransform to the widget.
 * The helpers return references to parts that belong to the new objects, not to the caller.
 */
#include "engine/ui/ui_builder.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"

#include <array>
#include <string>

namespace sf::ui
{

RectLayout Stretch(float inset)
{
    // With the anchors on opposite corners, sizeDelta is added to the parent's size, so the inset
    // counts twice per axis. An inset of 3 gives -6: a parent 100 wide yields a rect 94 wide, and
    // the centred pivot leaves 3 free on each side.
    return {.anchorMin = {0.0f, 0.0f},
            .anchorMax = {1.0f, 1.0f},
            .pivot = {0.5f, 0.5f},
            .anchoredPosition = {0.0f, 0.0f},
            .sizeDelta = Vec2(-2.0f * inset)};
}

RectLayout Anchored(Vec2 anchor, Vec2 position, Vec2 size)
{
    // Both anchors coincide, so the parent adds nothing to the size and sizeDelta is the whole
    // size. An anchor of 0.5 with position 0 and size 20 in a parent 100 wide spans 40 to 60.
    return {.anchorMin = anchor, .anchorMax = anchor, .pivot = anchor, .anchoredPosition = position, .sizeDelta = size};
}

core::GameObject& CreateFrame(core::GameObject& parent, std::string_view name, const RectLayout& layout,
                              float thickness, const Color& color)
{
    core::GameObject& frame = CreateElement(parent, name, layout);
    // Bottom, top, left and right bars. Each stretches along its own edge and has its pivot on
    // that edge, so the thickness grows inwards and the frame stays within its layout.
    const std::array<RectLayout, 4> edges = {{
        {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .sizeDelta = {0, thickness}},
        {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .sizeDelta = {0, thickness}},
        {.anchorMin = {0, 0}, .anchorMax = {0, 1}, .pivot = {0, 0.5f}, .sizeDelta = {thickness, 0}},
        {.anchorMin = {1, 0}, .anchorMax = {1, 1}, .pivot = {1, 0.5f}, .sizeDelta = {thickness, 0}},
    }};
    for (size_t i = 0; i < edges.size(); ++i)
    {
        CreateImage(frame, "Edge" + std::to_string(i), edges[i], {}, color).SetRaycastTarget(false);
    }
    return frame;
}

core::GameObject& CreateCanvas(core::Scene& scene, std::string_view name, int sortOrder, const CanvasScalerDesc& scaler)
{
    core::GameObject& object = scene.CreateObject(name);
    object.AddComponent<RectTransform>(Stretch());
    object.AddComponent<Canvas>(scaler, sortOrder);
    return object;
}

core::GameObject& CreateElement(core::GameObject& parent, std::string_view name, const RectLayout& layout)
{
    // The object joins the parent's own scene, so elements added under a canvas land in the scene
    // that holds the canvas.
    core::GameObject& object = parent.GetScene().CreateObject(name, &parent.GetTransform());
    object.AddComponent<RectTransform>(layout);
    return object;
}

Image& CreateImage(core::GameObject& parent, std::string_view name, const RectLayout& layout, const Sprite& sprite,
                   const Color& color)
{
    Image* image = CreateElement(parent, name, layout).AddComponent<Image>(sprite);
    image->SetColor(color);
    return *image;
}

Text& CreateText(core::GameObject& parent, std::string_view name, const RectLayout& layout, const TextDesc& desc)
{
    return *CreateElement(parent, name, layout).AddComponent<Text>(desc);
}

Button& CreateButton(core::GameObject& parent, std::string_view name, const RectLayout& layout, std::string_view label,
                     const Sprite& sprite)
{
    core::GameObject& object = CreateImage(parent, name, layout, sprite).GetGameObject();
    Button* button = object.AddComponent<Button>();
    // An empty label creates no child at all, so code that looks for a Text under such a button
    // finds none from here.
    if (!label.empty())
    {
        CreateText(object, "Text", Stretch(), {.text = std::string(label), .alignment = TextAnchor::MiddleCenter});
    }
    return *button;
}

Slider& CreateSlider(core::GameObject& parent, std::string_view name, const RectLayout& layout, float minValue,
                     float maxValue, float value, const Color& fillColor)
{
    core::GameObject& object = CreateImage(parent, name, layout, {}, Color(0.2f, 0.2f, 0.2f, 1.0f)).GetGameObject();
    Slider* slider = object.AddComponent<Slider>();
    core::GameObject& area = CreateElement(object, "Fill Area", Stretch());
    Image& fill = CreateImage(area, "Fill", Stretch(), {}, fillColor);
    // The fill shows the value, not the press looks: the background is the slider's target graphic.
    fill.SetRaycastTarget(false);
    slider->SetFillRect(fill.GetGameObject().GetComponent<RectTransform>());
    // The range goes in before the value, so the value is set against the slider's final limits
    // and not its default ones.
    slider->SetRange(minValue, maxValue);
    slider->SetValue(value);
    return *slider;
}

Scrollbar& CreateScrollbar(core::GameObject& parent, std::string_view name, const RectLayout& layout,
                           Direction direction, const Color& trackColor, const Color& handleColor)
{
    Image& track = CreateImage(parent, name, layout, {}, trackColor);
    auto& bar = *track.GetGameObject().AddComponent<Scrollbar>();
    bar.SetDirection(direction);
    // The handle lives in an area inset by 3 units, which keeps a rim of track visible around it:
    // a track 20 units thick leaves 14 for the handle.
    core::GameObject& area = CreateElement(track.GetGameObject(), "Sliding Area", Stretch(3.0f));
    Image& handle = CreateImage(area, "Handle", Stretch(), {}, handleColor);
    handle.SetRaycastTarget(false);
    bar.SetHandleRect(handle.GetGameObject().GetComponent<RectTransform>());
    // The handle takes the place of the track as target graphic, unlike the slider, whose
    // background keeps that role.
    bar.SetTargetGraphic(&handle);
    return bar;
}

ScrollView& CreateScrollView(core::GameObject& parent, std::string_view name, const RectLayout& layout,
                             float contentHeight)
{
    core::GameObject& object = CreateImage(parent, name, layout).GetGameObject();
    object.AddComponent<RectMask>();
    ScrollView* view = object.AddComponent<ScrollView>();
    view->SetHorizontal(false);
    // Zero extra width makes the content exactly as wide as the view, which is why horizontal
    // scrolling is off. The pivot at the top means a later change of height moves the bottom edge
    // and leaves the top in place.
    core::GameObject& content = CreateElement(object, "Content",
                                              {.anchorMin = {0.0f, 1.0f},
                                               .anchorMax = {1.0f, 1.0f},
                                               .pivot = {0.5f, 1.0f},
                                               .anchoredPosition = {0.0f, 0.0f},
                                               .sizeDelta = {0.0f, contentHeight}});
    view->SetContent(content.GetComponent<RectTransform>());
    return *view;
}

} // namespace sf::ui
