#pragma once
// Hands the UI's draw list to the renderer: images become quads (their sprite's texture found by name in the
// asset cache, nine-slice borders, fill fans) and texts become placed runs, in drawing order with their clips.
// Call once per frame after the engine's frame, before drawing. Main thread only.

namespace sf::render
{
class AssetCache;
class UiDrawList;
} // namespace sf::render

namespace sf::ui
{

class UiSystem;

/// Appends this frame's UI to `outList`. A sprite whose name the cache does not know draws as its plain colour.
void EmitDrawList(const UiSystem& ui, const render::AssetCache& assets, render::UiDrawList* outList);

} // namespace sf::ui
