#pragma once
// Lends the renderer's font metrics to the UI's text layout.

#include "engine/ui/text_layout.h"

namespace sf::render::gl
{
class GlBackend;
}

namespace sf::app
{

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

} // namespace sf::app
