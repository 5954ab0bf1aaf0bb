/*
 * Chooses an element by geometry alone, with results given as indices into the caller's list and
 * -1 for no choice. Pointer picking depends on the list being in drawing order; focus moves
 * compare rect centres.
 */
#include "engine/ui/routing.h"

#include <glm/geometric.hpp>

namespace sf::ui
{

int PickTopmost(std::span<const HitTarget> targets, Vec2 point)
{
    // Goes backwards so the last drawn target is tested first; decrementing inside the condition
    // keeps the unsigned index from wrapping in the body.
    for (size_t i = targets.size(); i-- > 0;)
    {
        const HitTarget& target = targets[i];
        if (target.rect.Contains(point) && (!target.clipped || target.clip.Contains(point)))
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int FindNeighbour(std::span<const Rect> rects, int from, NavDirection direction, bool yDown)
{
    if (from < 0 || static_cast<size_t>(from) >= rects.size())
    {
        return -1;
    }
    const float up = yDown ? -1.0f : 1.0f;
    Vec2 dir(0.0f);
    switch (direction)
    {
    case NavDirection::Up:
        dir = {0.0f, up};
        break;
    case NavDirection::Down:
        dir = {0.0f, -up};
        break;
    case NavDirection::Left:
        dir = {-1.0f, 0.0f};
        break;
    case NavDirection::Right:
        dir = {1.0f, 0.0f};
        break;
    }
    const Vec2 origin = rects[static_cast<size_t>(from)].Center();
    int best = -1;
    float bestScore = 0.0f;
    for (size_t i = 0; i < rects.size(); ++i)
    {
        if (static_cast<int>(i) == from)
        {
            continue;
        }
        const Vec2 offset = rects[i].Center() - origin;
        const float along = glm::dot(dir, offset);
        // Also skips a rect with the same centre, whose zero offset would make the score divide by
        // zero.
        if (along <= 0.0f)
        {
            continue;
        }
        // cos(angle) / distance = along / |offset|^2: a near element slightly off-line beats a far one in line.
        const float score = along / glm::dot(offset, offset);
        // The strict comparison gives a tie to the lower index. Offset (10, 0) scores 10/100 =
        // 0.1, while (5, 3) scores 5/34, about 0.147, and wins.
        if (score > bestScore)
        {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace sf::ui
