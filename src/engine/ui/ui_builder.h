#pragma once
// Helpers for scene builders that make UI trees: each creates an object with a RectTransform under a parent and
// the usual parts (a button's image and centred label, a slider's fill, a scroll view's masked viewport and
// content). Layout helpers give the common anchorings. Main thread only, while building a scene.

#include "engine/ui/direction.h"
#include "engine/ui/markup.h"
#include "engine/ui/rect.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

#include <string_view>

namespace sf::core
{
class GameObject;
class Scene;
} // namespace sf::core

namespace sf::ui
{

class Button;
class Image;
class ScrollView;
class Scrollbar;
class Slider;

/// Fills the parent, `inset` canvas units in from every edge.
RectLayout Stretch(float inset = 0.0f);
/// A `size` rect whose pivot sits `position` away from the parent's point `anchor` (0..1 each axis); the pivot is
/// the anchor too, so Anchored({1, 1}, {-10, -10}, size) hugs the top-right corner 10 units in.
RectLayout Anchored(Vec2 anchor, Vec2 position, Vec2 size);

/// A root object with a canvas.
core::GameObject& CreateCanvas(core::Scene& scene, std::string_view name, int sortOrder = 0,
                               const CanvasScalerDesc& scaler = {});
/// A child with only a RectTransform.
core::GameObject& CreateElement(core::GameObject& parent, std::string_view name, const RectLayout& layout);
/// A child with an image (a plain colour when the sprite is empty).
Image& CreateImage(core::GameObject& parent, std::string_view name, const RectLayout& layout, const Sprite& sprite = {},
                   const Color& color = Color(1.0f));
/// A child with a text.
Text& CreateText(core::GameObject& parent, std::string_view name, const RectLayout& layout, const TextDesc& desc);
/// A child with an image and a button; with a label, a "Text" child fills it with the label centred.
Button& CreateButton(core::GameObject& parent, std::string_view name, const RectLayout& layout,
                     std::string_view label = {}, const Sprite& sprite = {});
/// A frame of four edge bars `thickness` units thick, laid out by `layout`, that catches no pointer: the ring drawn
/// around the element with the keyboard and gamepad focus.
core::GameObject& CreateFrame(core::GameObject& parent, std::string_view name, const RectLayout& layout,
                              float thickness, const Color& color);
/// A left-to-right slider: a background image, a "Fill Area" child holding the "Fill" image the value stretches.
Slider& CreateSlider(core::GameObject& parent, std::string_view name, const RectLayout& layout, float minValue,
                     float maxValue, float value, const Color& fillColor = Color(1.0f));
/// A scrollbar: a track image of `trackColor` with a handle of `handleColor` sliding in it, its value growing in
/// `direction`; give it to a scroll view with SetHorizontalScrollbar or SetVerticalScrollbar.
Scrollbar& CreateScrollbar(core::GameObject& parent, std::string_view name, const RectLayout& layout,
                           Direction direction, const Color& trackColor, const Color& handleColor);
/// A vertical scroll view: its own image and mask are the viewport; a "Content" child of `contentHeight` units,
/// as wide as the view and pinned to its top, holds the scrolled elements.
ScrollView& CreateScrollView(core::GameObject& parent, std::string_view name, const RectLayout& layout,
                             float contentHeight);

} // namespace sf::ui
