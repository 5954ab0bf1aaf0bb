#include "scenes/city_map.h"

#include "scenes/city_cars.h"
#include "scenes/city_looks.h"
#include "scenes/city_palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

namespace sf::scenes
{

namespace
{

using core::Vec2;
using core::Vec3;

// A grey near the mean of the parked cars' paints (city_cars.cpp), as they read from this high.
constexpr Vec3 kParkedCar{0.55f, 0.56f, 0.58f};

constexpr float kBlockSize = kBlockPitch - kRoadWidth;
constexpr float kShadowStrength = 0.8f; // the sun's (a light's default)
constexpr float kRoofRim = 0.6f;        // a roof slab overhangs its walls by this much in all
constexpr float kRoofSlab = 0.4f;
// The longest shadow painted, metres: the game draws shadows only near the player, so a low sun never darkens a
// whole district there; a map in long evening shadows would read as one dark blur.
constexpr float kMaxShadow = 40.0f;

float Line(int index)
{
    return static_cast<float>(index) * kBlockPitch;
}

// What a surface facing up looks like from the map's eye: lit by the ambient light and the sun. A map is read, not
// looked through, so the fog leaves it clear (the minimap camera draws it without fog too).
class MapLight
{
  public:
    explicit MapLight(const CityLookDesc& look)
    {
        const Vec3 travel =
            core::Euler(look.sunEulerDeg.x, look.sunEulerDeg.y, look.sunEulerDeg.z) * Vec3(0.0f, 0.0f, 1.0f);
        m_sunColor = look.sunColor * look.sunIntensity;
        const Vec3 sun = m_sunColor * std::max(-travel.y, 0.0f);
        // The eye looks straight down: the highlight's half vector lies between it and the sun.
        m_sunHalfway = std::max(-travel.y, 0.0f) > 0.0f ? glm::normalize(Vec3(0.0f, 1.0f, 0.0f) - travel).y : 0.0f;
        m_lit = look.ambient + sun;
        m_shade = (look.ambient + sun * (1.0f - kShadowStrength)) / glm::max(m_lit, Vec3(1e-4f));
        m_sunAcross = glm::length(Vec2(travel.x, travel.z)) > 1e-4f ? Vec2(travel.x, travel.z) / -travel.y : Vec2(0.0f);
    }

    /// The colour painted for `albedo` of `gloss` (0..1, as the surface's material has it).
    Vec3 Surface(const Vec3& albedo, float gloss) const
    {
        const float shininess = std::exp2(10.0f * gloss + 1.0f);
        return Seen(albedo * m_lit + m_sunColor * (std::pow(m_sunHalfway, shininess) * gloss));
    }
    /// The colour painted for something that shines by itself (a lamp).
    Vec3 Glow(const Vec3& colour) const { return Seen(colour); }
    /// What the shadow of something leaves of a surface's colour, per channel.
    const Vec3& ShadeRatio() const { return m_shade; }
    /// How far a shadow reaches along the ground per metre of height (X, Z).
    const Vec2& SunAcross() const { return m_sunAcross; }

  private:
    static Vec3 Seen(const Vec3& own) { return glm::clamp(own, Vec3(0.0f), Vec3(1.0f)); }

    Vec3 m_sunColor{0.0f};
    float m_sunHalfway = 0.0f;
    Vec3 m_lit{1.0f};
    Vec3 m_shade{1.0f};
    Vec2 m_sunAcross{0.0f};
};

// The picture being painted: convex shapes given by ground points (X, Z), covered with their share of each pixel so
// that thin markings and slanted edges blend in instead of stepping. What a shape covers whole is written a run at a
// time: the whole city is a few million pixel writes.
class MapCanvas
{
  public:
    explicit MapCanvas(const CityMapArea& area) : m_area(area)
    {
        m_image.width = area.sizePx;
        m_image.height = area.sizePx;
        m_image.pixels.resize(static_cast<size_t>(area.sizePx) * static_cast<size_t>(area.sizePx) * 4);
    }

    void Fill(const Vec3& colour) { Paint(colour).Run(m_image.pixels.data(), m_area.sizePx * m_area.sizePx); }
    /// An axis-aligned rectangle from `min` to `max` (X, Z).
    void Rect(const Vec2& min, const Vec2& max, const Vec3& colour)
    {
        const std::array<Vec2, 4> corners = {min, Vec2(max.x, min.y), max, Vec2(min.x, max.y)};
        Cover(corners, Paint(colour));
    }
    /// A rectangle `size` (across, along) round `centre`, its length turned to `headingDeg` (clockwise from +Z).
    void TurnedRect(const Vec2& centre, const Vec2& size, float headingDeg, const Vec3& colour)
    {
        const float turn = glm::radians(headingDeg);
        const Vec2 along = Vec2(std::sin(turn), std::cos(turn)) * (size.y * 0.5f);
        const Vec2 across = Vec2(along.y, -along.x) * (size.x / size.y);
        const std::array<Vec2, 4> corners = {centre - along - across, centre - along + across, centre + along + across,
                                             centre + along - across};
        Cover(corners, Paint(colour));
    }
    /// Marks what lies under a convex polygon (at most eight corners) as in shadow; ApplyShade darkens it, once
    /// however many shadows overlap there.
    void Shade(std::span<const Vec2> polygon)
    {
        if (m_shade.empty())
        {
            m_shade.assign(static_cast<size_t>(m_area.sizePx) * static_cast<size_t>(m_area.sizePx), 0);
        }
        Cover(polygon, ShadeMask{this});
    }
    /// Darkens what Shade marked by `ratio` per channel (by its share at the shadows' edges).
    void ApplyShade(const Vec3& ratio)
    {
        std::array<std::array<uint8_t, 256>, 3> full{};
        for (size_t c = 0; c < 3; ++c)
        {
            for (int v = 0; v < 256; ++v)
            {
                full[c][static_cast<size_t>(v)] = static_cast<uint8_t>(
                    static_cast<float>(v) * std::clamp(ratio[static_cast<int>(c)], 0.0f, 1.0f) + 0.5f);
            }
        }
        for (size_t i = 0; i < m_shade.size(); ++i)
        {
            // Most of the city lies in the light: skip it eight pixels at a time.
            uint64_t eight = 0;
            if (i % 8 == 0 && i + 8 <= m_shade.size() && (std::memcpy(&eight, &m_shade[i], 8), eight == 0))
            {
                i += 7;
                continue;
            }
            const uint8_t share = m_shade[i];
            uint8_t* p = &m_image.pixels[i * 4];
            if (share == 255)
            {
                p[0] = full[0][p[0]];
                p[1] = full[1][p[1]];
                p[2] = full[2][p[2]];
                continue;
            }
            for (size_t c = 0; share != 0 && c < 3; ++c)
            {
                const int dark = full[c][p[c]];
                p[c] = static_cast<uint8_t>(p[c] + ((dark - p[c]) * share + 127) / 255);
            }
        }
        m_shade.clear();
    }
    void Disc(const Vec2& centre, float radius, const Vec3& colour)
    {
        const Paint paint(colour);
        const Vec2 at = Pixel(centre);
        const float r = radius / m_area.MetresPerPixel();
        const int x0 = std::max(0, static_cast<int>(std::floor(at.x - r)));
        const int x1 = std::min(m_area.sizePx - 1, static_cast<int>(std::floor(at.x + r)));
        const int y0 = std::max(0, static_cast<int>(std::floor(at.y - r)));
        const int y1 = std::min(m_area.sizePx - 1, static_cast<int>(std::floor(at.y + r)));
        for (int y = y0; y <= y1; ++y)
        {
            for (int x = x0; x <= x1; ++x)
            {
                const float d = glm::length(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - at);
                paint.Part(At(x, y), std::clamp(r - d + 0.5f, 0.0f, 1.0f));
            }
        }
    }

    float MetresPerPixel() const { return m_area.MetresPerPixel(); }
    render::Image Take() { return std::move(m_image); }

  private:
    // Lays a colour over pixels: a run it covers whole, or one pixel by a share.
    struct Paint
    {
        explicit Paint(const Vec3& colour)
        {
            for (int c = 0; c < 3; ++c)
            {
                target[c] = std::clamp(colour[c], 0.0f, 1.0f) * 255.0f;
                packed[static_cast<size_t>(c)] = static_cast<uint8_t>(target[c] + 0.5f);
            }
        }
        // One pixel, then the run copied onto itself in doubling steps: a few block copies instead of a write a pixel.
        void Run(uint8_t* p, int count) const
        {
            const size_t total = static_cast<size_t>(count) * 4;
            std::memcpy(p, packed.data(), 4);
            for (size_t done = 4; done < total;)
            {
                const size_t more = std::min(done, total - done);
                std::memcpy(p + done, p, more);
                done += more;
            }
        }
        void Part(uint8_t* p, float share) const
        {
            for (int c = 0; c < 3; ++c)
            {
                p[c] = static_cast<uint8_t>(static_cast<float>(p[c]) + (target[c] - static_cast<float>(p[c])) * share +
                                            0.5f);
            }
        }
        Vec3 target{0.0f};
        std::array<uint8_t, 4> packed{0, 0, 0, 255};
    };

    // Marks pixels as in shadow by their share, the largest share of any shadow over them.
    struct ShadeMask
    {
        void Run(uint8_t* p, int count) const { std::memset(Mask(p), 255, static_cast<size_t>(count)); }
        void Part(uint8_t* p, float share) const
        {
            uint8_t& mask = *Mask(p);
            mask = std::max(mask, static_cast<uint8_t>(share * 255.0f + 0.5f));
        }
        uint8_t* Mask(const uint8_t* pixel) const
        {
            return &canvas->m_shade[static_cast<size_t>(pixel - canvas->m_image.pixels.data()) / 4];
        }
        MapCanvas* canvas;
    };

    Vec2 Pixel(const Vec2& ground) const { return m_area.PixelAt(Vec3(ground.x, 0.0f, ground.y)); }
    uint8_t* At(int x, int y)
    {
        return &m_image
                    .pixels[(static_cast<size_t>(y) * static_cast<size_t>(m_area.sizePx) + static_cast<size_t>(x)) * 4];
    }

    // Lays `op` over every pixel the convex polygon covers. Each row is cut at its middle; a pixel's share is the
    // part of its width inside the cut times the part of its height within the polygon's extent.
    template <typename Op> void Cover(std::span<const Vec2> ground, const Op& op)
    {
        std::array<Vec2, 8> points{};
        const size_t n = std::min(ground.size(), points.size());
        float top = 1e30f;
        float bottom = -1e30f;
        for (size_t i = 0; i < n; ++i)
        {
            points[i] = Pixel(ground[i]);
            top = std::min(top, points[i].y);
            bottom = std::max(bottom, points[i].y);
        }
        const int size = m_area.sizePx;
        const int y0 = std::max(0, static_cast<int>(std::floor(top)));
        const int y1 = std::min(size - 1, static_cast<int>(std::ceil(bottom)) - 1);
        for (int y = y0; y <= y1; ++y)
        {
            const float rowTop = static_cast<float>(y);
            const float tall = std::min(std::min(rowTop + 1.0f, bottom) - std::max(rowTop, top), 1.0f);
            const float middle = std::clamp(rowTop + 0.5f, top, bottom);
            float left = 1e30f;
            float right = -1e30f;
            for (size_t i = 0; i < n; ++i)
            {
                const Vec2& a = points[i];
                const Vec2& b = points[(i + 1) % n];
                if (std::min(a.y, b.y) > middle || std::max(a.y, b.y) < middle)
                {
                    continue;
                }
                const float x = a.y == b.y ? std::min(a.x, b.x) : a.x + (middle - a.y) * (b.x - a.x) / (b.y - a.y);
                const float x2 = a.y == b.y ? std::max(a.x, b.x) : x;
                left = std::min(left, x);
                right = std::max(right, x2);
            }
            left = std::max(left, 0.0f);
            right = std::min(right, static_cast<float>(size));
            if (left >= right || tall <= 0.0f)
            {
                continue;
            }
            const int x0 = static_cast<int>(std::floor(left));
            const int x1 = static_cast<int>(std::ceil(right)) - 1;
            // The pixels wholly inside the row's cut, when the row is wholly inside the shape.
            const int inner0 = tall >= 1.0f ? static_cast<int>(std::ceil(left)) : x1 + 1;
            const int inner1 = tall >= 1.0f ? static_cast<int>(std::floor(right)) - 1 : x1;
            for (int x = x0; x <= x1; ++x)
            {
                if (x == inner0 && inner1 >= inner0)
                {
                    op.Run(At(x, y), inner1 - inner0 + 1);
                    x = inner1;
                    continue;
                }
                const float column = static_cast<float>(x);
                const float wide = std::min(column + 1.0f, right) - std::max(column, left);
                op.Part(At(x, y), std::clamp(wide, 0.0f, 1.0f) * tall);
            }
        }
    }

    CityMapArea m_area;
    render::Image m_image;
    std::vector<uint8_t> m_shade; ///< A share of 255 a pixel, while shadows are being laid.
};

// The corners of the ground a box's shadow falls on: its footprint swept along the sun by `reach` (X, Z), as a convex
// polygon (the hull of the footprint and its copy at the far end).
std::vector<Vec2> ShadowOf(const CityBox& box, const Vec2& reach)
{
    const Vec2 centre(box.centre.x, box.centre.z);
    const Vec2 half(box.size.x * 0.5f, box.size.z * 0.5f);
    std::vector<Vec2> points;
    for (const Vec2 shift : {Vec2(0.0f), reach})
    {
        for (const Vec2 corner : {Vec2(-1.0f, -1.0f), Vec2(1.0f, -1.0f), Vec2(1.0f, 1.0f), Vec2(-1.0f, 1.0f)})
        {
            points.push_back(centre + half * corner + shift);
        }
    }
    // Monotone chain: the lower and the upper hull of the points sorted by X, then Z.
    std::sort(points.begin(), points.end(),
              [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const auto turn = [](const Vec2& o, const Vec2& a, const Vec2& b)
    { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Vec2> hull(points.size() * 2);
    size_t k = 0;
    for (const Vec2& p : points)
    {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], p) <= 0.0f)
        {
            --k;
        }
        hull[k++] = p;
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;)
    {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0.0f)
        {
            --k;
        }
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

void PaintGround(MapCanvas& canvas, const CityLayout& layout, const MapLight& light)
{
    canvas.Fill(light.Surface(kCityAsphaltColour, 0.15f));
    const Vec3 pavement = light.Surface(kCityPavementColour, 0.1f);
    for (int bx = -kStreetsPerSide; bx < kStreetsPerSide; ++bx)
    {
        for (int bz = -kStreetsPerSide; bz < kStreetsPerSide; ++bz)
        {
            const Vec2 centre(Line(bx) + kBlockPitch * 0.5f, Line(bz) + kBlockPitch * 0.5f);
            if (!layout.IsInWater(Vec3(centre.x, 0.0f, centre.y)))
            {
                canvas.Rect(centre - kBlockSize * 0.5f, centre + kBlockSize * 0.5f, pavement);
            }
        }
    }
    const Vec3 lawn = light.Surface(kCityLawnColour, 0.1f);
    const Vec3 path = light.Surface(kCityPathColour, 0.1f);
    for (const CityPark& park : layout.parks)
    {
        const Vec2 centre(park.centre.x, park.centre.z);
        const float half = (park.size - 3.0f) * 0.5f;
        canvas.Rect(centre - half, centre + half, lawn);
        canvas.Rect(centre - Vec2(1.2f, half), centre + Vec2(1.2f, half), path);
        canvas.Rect(centre - Vec2(half, 1.2f), centre + Vec2(half, 1.2f), path);
    }
}

void PaintRiver(MapCanvas& canvas, const CityLayout& layout, const MapLight& light)
{
    const CityRiver& river = layout.river;
    const float reach = kCityHalfSize + kCityMargin;
    canvas.Rect(Vec2(river.westX, -reach), Vec2(river.eastX, reach), light.Surface(kCityWaterColour, 0.95f));
    const Vec3 deck = light.Surface(kCityDeckColour, 0.3f);
    const Vec3 railing = light.Surface(kCityRailingColour, 0.3f);
    for (const int line : layout.bridges)
    {
        const float z = Line(line);
        canvas.Rect(Vec2(river.westX, z - kRoadWidth * 0.5f), Vec2(river.eastX, z + kRoadWidth * 0.5f), deck);
        for (const float side : {-1.0f, 1.0f})
        {
            const float edge = z + side * (kRoadWidth * 0.5f - 0.15f);
            canvas.Rect(Vec2(river.westX, edge - 0.15f), Vec2(river.eastX, edge + 0.15f), railing);
        }
    }
}

// The dashed centre line of every street segment and a stop line before every crossing, as the road carries them
// (none on the bridges, whose decks cover them).
void PaintMarkings(MapCanvas& canvas, const CityLayout& layout, const MapLight& light)
{
    const Vec3 white = light.Surface(kCityMarkingColour, 0.2f);
    for (const RoadMark& mark : layout.RoadMarks())
    {
        if (layout.IsOnBridge(mark.centre))
        {
            continue;
        }
        // At least a pixel wide, so that the lines read as white rather than as a grey blend.
        const Vec2 wide = glm::max(mark.size, Vec2(canvas.MetresPerPixel()));
        const Vec2 half = mark.alongX ? Vec2(wide.y, wide.x) * 0.5f : wide * 0.5f;
        const Vec2 centre(mark.centre.x, mark.centre.z);
        canvas.Rect(centre - half, centre + half, white);
    }
}

void PaintProps(MapCanvas& canvas, const CityLayout& layout, const MapLight& light)
{
    const Vec3 ramp = light.Surface(kCityRampColour, 0.3f);
    for (const CityRamp& r : layout.ramps)
    {
        const float turn = glm::radians(r.headingDeg);
        const Vec2 middle = Vec2(r.foot.x, r.foot.z) + Vec2(std::sin(turn), std::cos(turn)) * (r.length * 0.5f);
        canvas.TurnedRect(middle, Vec2(r.width, r.length), r.headingDeg, ramp);
    }
    const Vec3 car = light.Surface(kParkedCar, 0.5f);
    for (const CityParkedCar& parked : layout.parkedCars)
    {
        canvas.TurnedRect(Vec2(parked.position.x, parked.position.z), Vec2(kCivilianCarSize.x, kCivilianCarSize.z),
                          parked.headingDeg, car);
    }
}

void PaintBuildings(MapCanvas& canvas, const CityLayout& layout, const MapLight& light)
{
    for (const CityBuilding& b : layout.buildings)
    {
        const float top = b.box.size.y + kRoofSlab;
        const Vec2 reach = light.SunAcross() * top;
        const float length = glm::length(reach);
        canvas.Shade(ShadowOf(b.box, length > kMaxShadow ? reach * (kMaxShadow / length) : reach));
    }
    canvas.ApplyShade(light.ShadeRatio());
    for (const CityBuilding& b : layout.buildings)
    {
        const Vec2 centre(b.box.centre.x, b.box.centre.z);
        const Vec2 half = Vec2(b.box.size.x, b.box.size.z) * 0.5f + kRoofRim * 0.5f;
        canvas.Rect(centre - half, centre + half, light.Surface(kCityRoofColour, 0.35f));
    }
}

void PaintTrees(MapCanvas& canvas, const CityLayout& layout, const MapLight& light)
{
    for (size_t i = 0; i < layout.trees.size(); ++i)
    {
        // The crowns vary in size and shade as the trees' mesh has them.
        const float grow = 0.85f + 0.1f * static_cast<float>(i % 4);
        const Vec3 shade = kCityLeavesColour * (0.9f + 0.07f * static_cast<float>(i % 3));
        canvas.Disc(Vec2(layout.trees[i].x, layout.trees[i].z), 1.8f * grow, light.Surface(shade, 0.15f));
    }
}

void PaintLamps(MapCanvas& canvas, const CityLayout& layout, const MapLight& light)
{
    const Vec3 glow = light.Glow(kCityLampLightColour);
    for (const CityLamp& lamp : layout.lamps)
    {
        const Vec3 head = lamp.Head();
        // A pixel across at least: a lamp head is smaller than one, but it is what tells a street at night.
        canvas.Disc(Vec2(head.x, head.z), std::max(0.5f, canvas.MetresPerPixel()), glow);
    }
}

} // namespace

Vec2 CityMapArea::PixelAt(const Vec3& world) const
{
    const float perPixel = MetresPerPixel();
    return Vec2((world.x + halfSize) / perPixel, (halfSize - world.z) / perPixel);
}

render::Image PaintCityMap(const CityLayout& layout, const CityLookDesc& look, const CityMapArea& area)
{
    if (area.sizePx <= 0 || area.halfSize <= 0.0f)
    {
        return {};
    }
    const MapLight light(look);
    MapCanvas canvas(area);
    PaintGround(canvas, layout, light);
    PaintRiver(canvas, layout, light);
    PaintMarkings(canvas, layout, light);
    PaintProps(canvas, layout, light);
    PaintBuildings(canvas, layout, light);
    PaintTrees(canvas, layout, light);
    if (look.streetLightsOn)
    {
        PaintLamps(canvas, layout, light);
    }
    return canvas.Take();
}

} // namespace sf::scenes
