#pragma once
// Minimap: a second camera that looks straight down on the object it tracks and draws into a corner of the screen
// (its viewport, set by the scene), with a marker over every object that carries one. Markers are flat shapes on
// kMinimapLayer, which only the minimap camera draws; the scene lays its map there too, as one picture on the ground
// (the city's is painted from its plan), so the camera need not see anything else. Hiding an object's marker
// switches that shape off. Main thread only; metres.

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::platform
{

/// The layer that only the minimap camera draws: the map picture and the markers.
inline constexpr int kMinimapLayer = 8;
/// Name of the marker child that Minimap::HideMarker switches off.
inline constexpr std::string_view kMinimapMarkerName = "MinimapMarker";

/// The top-down camera of the HUD's minimap.
class Minimap final : public core::Script
{
    SF_CLASS(Minimap, core::Script)

  public:
    core::Ref<core::GameObject> target; ///< The object kept in the middle of the map.
    float height = 140.0f;              ///< Metres above the target.
    bool turnWithTarget = true;         ///< The map turns so that the target's heading points up.

    /// Makes `object` the tracked target (nullptr: the map stands still).
    void SetTarget(core::GameObject* object) { target = object; }
    /// Hides the marker child of `object`, if it has one.
    static void HideMarker(core::GameObject& object);

  protected:
    void LateUpdate() override;
};

} // namespace sf::platform
