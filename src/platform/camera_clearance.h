#pragma once
// Keeps a following camera out of walls: the sight line from the point the camera looks at to where it wants to
// be is cast against the solid colliders of the world, the followed object's own body left out, and a camera that
// would stand behind a wall is brought in front of it. Without a physics module the wanted place is kept. Main
// thread only; metres.

#include "engine/core/math.h"

namespace sf::core
{
class GameObject;
}

namespace sf::platform
{

/// Gap kept between the camera and the wall it is pulled in front of, metres.
inline constexpr float kCameraWallGap = 0.4f;

/// Where a camera that wants to be at `wanted`, looking at `lookAt` on `target`, can stand with a clear view.
[[nodiscard]] core::Vec3 ClearCameraPlace(const core::GameObject& target, const core::Vec3& lookAt,
                                          const core::Vec3& wanted);

} // namespace sf::platform
