#pragma once
// Turns the UI module's paint list into the renderer's 2D draw list (sprites resolved to textures by name),
// and lends the renderer's font metrics to the UI's text layout.

#include "engine/ui/text_layout.h"

namespace sf::render
{
class AssetCache;
class UiDrawList;
namespace gl
{
class GlBackend;
}
}  // namespace sf::render

namespace sf::ui
{
class UiSystem;
}  // namespace sf::ui

namespace sf::app
{

/// Fills `out` with this frame's UI, in painting order.
void PaintUi(const ui::UiSystem& ui, const render::AssetCache& assets, render::UiDrawList* out);

/// UI text metrics measured with the backend's real font; the backend must outlive it.
class FontMetrics final : public ui::TextMetrics
{
public:
    explicit FontMetrics(render::gl::GlBackend& backend) : m_backend(backend) {}
    float Advance(std::string_view utf8, const ui::TextStyle& style) const override;
    float LineHeight(const ui::TextStyle& style) const override;

private:
    render::gl::GlBackend& m_backend;
};

}  // namespace sf::app
