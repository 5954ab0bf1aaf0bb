#pragma once
// Captions: a short line near the bottom edge for the sounds that carry meaning ("[Ten seconds left]",
// "[Incoming fire]"), for players who cannot hear them, shown only when the player turned captions on
// ("accessibility.captions"). A line stays kSeconds of real time; a new one replaces it. Main thread only.

#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <string_view>

namespace sf::core
{
class Engine;
}

namespace sf::ui
{
class Text;
}

namespace sf::platform
{

/// Shows `text` as a caption when captions are on; nothing otherwise.
void ShowCaption(core::Engine& engine, std::string_view text);

/// The caption line's canvas, on the persistent scene; made by the first caption.
class CaptionLine final : public core::Script
{
    SF_CLASS(CaptionLine, core::Script)

  public:
    static constexpr float kSeconds = 3.0f;

    /// Shows `text` from now on.
    void Show(std::string_view text);
    /// The line on screen ("" when none).
    [[nodiscard]] std::string_view GetShown() const;

    core::Ref<ui::Text> label; ///< The caption's text. Designer-filled.

  protected:
    void Update() override;

  private:
    float m_age = kSeconds;
};

} // namespace sf::platform
