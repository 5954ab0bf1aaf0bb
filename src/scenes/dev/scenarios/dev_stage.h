#pragma once
// The common set of the development scenes: a sky, a sun with shadows, a checkered ground whose top face is y = 0
// (drawn and solid), the main camera, and an overlay with the scene's title, a line of help and a status line.
// DevLooks hands out cached meshes and plain materials. Everything drawn needs the engine's RenderSystem and the
// overlay its UiSystem: without them the builders make only the objects and colliders (headless benchmarks).
// Main thread only, while building a scene; sizes in metres.

#include "engine/core/math.h"
#include "engine/render/handle.h"

#include <functional>
#include <string>
#include <string_view>

namespace sf::core
{
class GameObject;
class Scene;
} // namespace sf::core
namespace sf::render
{
class AssetCache;
class MeshRenderer;
class MeshData;
} // namespace sf::render
namespace sf::ui
{
class Button;
class Text;
struct RectLayout;
} // namespace sf::ui

namespace sf::scenes::dev
{

/// Where the stage's camera stands and how big its ground is.
struct StageDesc
{
    core::Vec3 cameraPosition{0.0f, 6.0f, -14.0f}; ///< World position of the main camera.
    core::Vec3 cameraTarget{0.0f, 1.0f, 0.0f};     ///< The point it looks at.
    float fieldOfViewDeg = 55.0f;                  ///< Vertical field of view.
    float groundSize = 40.0f;                      ///< Edge length of the square ground, centred on the origin.
    bool solidGround = true;                       ///< Give the ground a static box collider (1 m thick).
};

/// The objects of the stage.
struct Stage
{
    core::GameObject* camera = nullptr; ///< Tagged "MainCamera"; carries the Camera when rendering.
    core::GameObject* ground = nullptr; ///< Its top face lies at y = 0.
};

/// Builds the sky and fog, the sun, the ground and the camera.
Stage BuildStage(core::Scene& scene, const StageDesc& desc = {});

/// The overlay texts.
struct Overlay
{
    core::GameObject* canvas = nullptr; ///< Put the scene's own widgets here (1280 × 720 reference units).
    ui::Text* title = nullptr;          ///< Top left, bold.
    ui::Text* help = nullptr;           ///< Under the title: what to press.
    ui::Text* status = nullptr;         ///< Under the help, updated by the scene's scripts; empty at first.
};

/// A canvas with the title, the help line and an empty status line in a dark band along the top; all null
/// pointers when the engine has no UiSystem.
Overlay CreateOverlay(core::Scene& scene, std::string_view title, std::string_view help);

/// A button on `parent` in the development scenes' look (steel blue, white bold label).
ui::Button& CreateDevButton(core::GameObject& parent, std::string_view name, const ui::RectLayout& layout,
                            std::string_view label);

/// Rewrites the overlay's status line every frame with what `describe` says; does nothing without an overlay.
void FollowStatus(const Overlay& overlay, std::function<std::string()> describe);

/// Meshes cached by name and plain lit materials for the scene builders; every call gives null handles and
/// attaches nothing when the engine has no RenderSystem.
class DevLooks
{
  public:
    explicit DevLooks(core::Scene& scene);

    /// True when the scene is drawn.
    bool IsDrawn() const { return m_assets != nullptr; }
    /// The mesh cached under `name`, made by `make` the first time.
    [[nodiscard]] render::MeshHandle Mesh(const std::string& name, const std::function<render::MeshData()>& make) const;
    /// A unit cube (1 m edges), a sphere of radius 0.5 and a capsule 1 m high of radius 0.25, shared by the scenes.
    [[nodiscard]] render::MeshHandle UnitBox() const;
    [[nodiscard]] render::MeshHandle UnitSphere() const;
    [[nodiscard]] render::MeshHandle UnitCapsule() const;
    /// A new lit material of that colour; alpha below 1 makes it transparent.
    [[nodiscard]] render::MaterialHandle Surface(std::string_view name, const core::Vec4& color,
                                                 float glossiness = 0.3f) const;
    /// A new unlit material of that colour (markers, glowing parts).
    [[nodiscard]] render::MaterialHandle Glow(std::string_view name, const core::Vec4& color) const;
    /// Adds a renderer to `object`; nullptr when not drawn.
    render::MeshRenderer* Attach(core::GameObject& object, render::MeshHandle mesh,
                                 render::MaterialHandle material) const;

  private:
    render::AssetCache* m_assets = nullptr;
};

} // namespace sf::scenes::dev
