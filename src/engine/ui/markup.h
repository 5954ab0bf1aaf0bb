#pragma once
// Rich-text markup of UI texts: <size=N>, <color=#RRGGBB|#RRGGBBAA|name>, <b> and <i>, nestable, each closed by
// its own end tag. A tag that is unknown, has a bad value, is never closed or is closed out of order shows as
// literal text; parsing never fails. Sizes are in canvas units, colours linear 0..1 RGBA. Pure, any thread.

#include "engine/core/math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sf::ui
{

using core::Vec2;

/// RGBA colour, each channel 0..1.
using Color = core::Vec4;

/// The look of a stretch of text.
struct TextStyle
{
    float fontSize = 14.0f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool bold = false;
    bool italic = false;
    bool operator==(const TextStyle&) const = default;
};

/// A stretch of text in one style (UTF-8).
struct TextRun
{
    std::string text;
    TextStyle style;
    bool operator==(const TextRun&) const = default;
};

/// Splits `text` into styled runs starting from `base`; with `richText` false the whole text is one run.
/// Adjacent runs of the same style are merged and empty runs dropped.
std::vector<TextRun> ParseMarkup(std::string_view text, const TextStyle& base, bool richText = true);

/// The text as it reads on screen: the markup that ParseMarkup would apply removed, malformed tags kept.
std::string StripMarkup(std::string_view text);

/// A colour from "#RRGGBB", "#RRGGBBAA" or a name ("red", "white", "grey", ...); nothing when malformed.
std::optional<Color> ParseColor(std::string_view value);

} // namespace sf::ui
