#pragma once
// ScreenNotice: a one-line message the game shows for a few seconds of real time (a page that could not be
// opened, a screenshot saved), on a canvas of the persistent scene near the top edge, clear of every screen's
// buttons and below a top banner; it never catches the pointer. Main thread only.

#include "engine/core/ref.h"

#include <string>
#include <string_view>

namespace sf::core
{
class Engine;
class GameObject;
} // namespace sf::core

namespace sf::ui
{
class Text;
}

namespace sf::platform
{

/// A short on-screen message; its canvas is made on the first Show and destroyed with the notice.
class ScreenNotice
{
  public:
    /// Real seconds a message stays up.
    static constexpr float kSeconds = 3.0f;

    /// `canvasName` names the canvas object (for tests and automation paths).
    ScreenNotice(core::Engine& engine, std::string_view canvasName);
    ~ScreenNotice();
    ScreenNotice(const ScreenNotice&) = delete;
    ScreenNotice& operator=(const ScreenNotice&) = delete;

    /// Shows `text` for kSeconds from now, replacing what was shown.
    void Show(std::string text);
    /// Counts real time and hides the message when its time is over.
    void Update(float unscaledDeltaTime);
    /// The message on screen now ("" when none).
    const std::string& GetText() const { return m_text; }

  private:
    core::Engine& m_engine;
    std::string m_canvasName;
    std::string m_text;
    float m_age = 0.0f;
    core::Ref<core::GameObject> m_canvas;
    core::Ref<ui::Text> m_label;
};

} // namespace sf::platform
