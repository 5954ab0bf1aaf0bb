#pragma once
// UiSystem: the engine module of the UI. It knows the screen size and the text metrics, keeps the live canvases,
// routes each frame's input through its EventSystem (after LateUpdate, on unscaled time, so menus work while the
// game is paused), keeps scroll views clamped, and builds the draw list the renderer paints after the 3D view.
// The engine owns it; main thread only.

#include "engine/core/component_list.h"
#include "engine/core/subsystem.h"
#include "engine/ui/event_system.h"
#include "engine/ui/fill.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_event.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace sf::core
{
class Engine;
class GameObject;
} // namespace sf::core

namespace sf::ui
{

class Canvas;
class Graphic;
enum class ImageType : uint8_t;

/// One thing to paint, in painting order. Rects are screen pixels, y down.
struct UiDrawItem
{
    enum class Kind : uint8_t
    {
        Image,
        Text,
    };
    Kind kind = Kind::Image;
    /// The element's rect (for images, after keeping the sprite's aspect).
    Rect screenRect;
    /// Screen pixels per canvas unit of the element's canvas (nine-slice borders scale by it).
    float canvasScale = 1.0f;
    /// Colour with the button state tint applied; text runs carry their own.
    Color color{1.0f};
    /// Only the part inside clipRect shows (scroll view viewports); unused when !clipped.
    bool clipped = false;
    Rect clipRect;
    /// Image: the sprite (empty: a plain colour rect), how it is drawn, and the visible part as a fan in the
    /// rect's unit square (y up); the full quad unless filled.
    Sprite sprite;
    ImageType imageType{};
    std::vector<Vec2> fillPolygon;
    /// Text: runs with their top-left in screen pixels and font sizes in pixels.
    std::vector<PlacedRun> runs;
};

/// The UI module.
class UiSystem final : public core::Subsystem
{
  public:
    /// Add it to the engine before the first scene loads, so its canvases register as they wake.
    explicit UiSystem(core::Engine& engine);
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// The engine it belongs to.
    core::Engine& GetEngine() const { return m_engine; }

    /// The drawable size in pixels (the window, or the offscreen target); 1280x720 until set. Non-positive sizes
    /// are ignored.
    void SetScreenSize(Vec2 screenPx);
    Vec2 GetScreenSize() const { return m_screenSize; }
    /// The player's interface size, 1 as designed: every canvas scales by it (see ApplyInterfaceScale).
    void SetInterfaceScale(float scale) { m_interfaceScale = scale > 0.0f ? scale : 1.0f; }
    float GetInterfaceScale() const { return m_interfaceScale; }

    /// Glyph metrics for text layout; the renderer supplies its font's. nullptr restores the monospace stand-in.
    /// The metrics object must outlive its use here.
    void SetTextMetrics(const TextMetrics* metrics) { m_metrics = metrics; }
    const TextMetrics& GetTextMetrics() const { return m_metrics ? *m_metrics : DefaultTextMetrics(); }

    /// Replaces how click sounds play (tests record them here). By default a click sound plays once on the
    /// effects bus of the engine's AudioSystem, and is silent when the engine has none.
    using ClickSoundPlayer = std::function<void(const core::GameObject& button, ClickSound sound)>;
    void SetClickSoundPlayer(ClickSoundPlayer player) { m_clickSoundPlayer = std::move(player); }
    /// Plays a button's click sound (nothing for a null sound).
    void PlayClickSound(const core::GameObject& button, ClickSound sound) const;

    /// The input router.
    EventSystem& GetEventSystem() { return m_events; }
    const EventSystem& GetEventSystem() const { return m_events; }

    /// Live root canvases in drawing order: by sort order, then in the order they became live.
    std::vector<Canvas*> GetRootCanvases() const;
    /// Visits every active object of the live root canvases in drawing order (each canvas depth first, parents
    /// before children) with its layout and the clip of the masks above it.
    struct VisitNode
    {
        core::GameObject* object;
        UiNode node;
        Rect screenRect;   ///< The node's rect in screen pixels, y down.
        float canvasScale; ///< Pixels per canvas unit of its root canvas.
        bool clipped;
        Rect clipRect; ///< Screen pixels, y down.
    };
    void ForEachNode(const std::function<void(const VisitNode&)>& visit) const;

    /// Everything to paint this frame, in order.
    std::vector<UiDrawItem> BuildDrawList() const;

    /// Routes the frame's input and keeps scroll views in bounds.
    /// The back key goes to an open dialog's or advert's cancel button before any script sees it.
    void InputStep() override;
    void FrameUpdate(float deltaTime) override;
    void EndFrame() override;
    /// A new screen: presses of the pointer settle first (see EventSystem::OnScreenChanged).
    void OnSceneActivated(core::Scene& scene) override;

  private:
    friend class Canvas;
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

    core::Engine& m_engine;
    Vec2 m_screenSize{1280.0f, 720.0f};
    float m_interfaceScale = 1.0f;
    const TextMetrics* m_metrics = nullptr;
    ClickSoundPlayer m_clickSoundPlayer;
    core::ComponentList<Canvas> m_canvases;
    EventSystem m_events;
};

/// The engine's UI module, or nullptr when none was added.
UiSystem* FindUiSystem(core::Engine& engine);

} // namespace sf::ui
