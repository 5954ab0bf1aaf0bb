#pragma once
// Image: a sprite (or a plain colour) filling its rect: simple, nine-sliced (panels), or filled by an amount
// (health bars, radial timers). The fill amount is clamped to 0..1 and kept whatever the type. Main thread only.

#include "engine/ui/fill.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"
#include "engine/ui/sprite.h"

#include <vector>

namespace sf::ui
{

/// How an image covers its rect.
enum class ImageType : uint8_t
{
    Simple, ///< Stretched over the rect.
    Sliced, ///< Nine-sliced by the sprite's borders: corners keep their size, edges and middle stretch.
    Filled, ///< Only the part given by the fill settings shows.
};

/// A picture element.
class Image final : public Graphic
{
  public:
    /// A plain white rect.
    Image() : Graphic(true) {}
    /// A picture drawn as `type`.
    explicit Image(Sprite sprite, ImageType type = ImageType::Simple)
        : Graphic(true), m_sprite(std::move(sprite)), m_type(type)
    {
    }

    /// The picture (empty: a plain colour).
    const Sprite& GetSprite() const { return m_sprite; }
    void SetSprite(Sprite sprite) { m_sprite = std::move(sprite); }
    /// Simple, nine-sliced or filled.
    ImageType GetType() const { return m_type; }
    void SetType(ImageType type) { m_type = type; }

    /// 0..1.
    float GetFillAmount() const { return m_fill.amount; }
    /// Clamped to 0..1.
    void SetFillAmount(float amount);
    /// Horizontal, vertical or radial growth of a filled image.
    FillMethod GetFillMethod() const { return m_fill.method; }
    void SetFillMethod(FillMethod method) { m_fill.method = method; }
    /// The edge (or, radially, the direction) a filled image grows from.
    FillOrigin GetFillOrigin() const { return m_fill.origin; }
    void SetFillOrigin(FillOrigin origin) { m_fill.origin = origin; }
    /// Sweep direction of a radial fill.
    bool IsFillClockwise() const { return m_fill.clockwise; }
    void SetFillClockwise(bool clockwise) { m_fill.clockwise = clockwise; }

    /// Keep the sprite's aspect inside the rect (simple and filled images with a sprite of known size).
    bool GetPreserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool preserve) { m_preserveAspect = preserve; }

    /// The painted rect in screen pixels (y down) for an element rect `elementPx`.
    Rect FitRect(const Rect& elementPx) const;
    /// The visible part in the rect's unit square (a fan; empty when nothing shows); the full quad unless filled.
    std::vector<Vec2> GetVisiblePolygon() const;

  private:
    Sprite m_sprite;
    ImageType m_type = ImageType::Simple;
    FillDesc m_fill;
    bool m_preserveAspect = false;
};

} // namespace sf::ui
