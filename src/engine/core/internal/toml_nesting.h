#pragma once
// A bound on how deeply a TOML text nests tables, arrays and dotted keys, found by a light scan before the text
// is parsed: the parser and the tables it builds recurse once per level, so a hostile file must be stopped first.
// The scan may count a level too many on odd input (the parser rejects that anyway), never one too few.

#include <cstddef>
#include <optional>
#include <string_view>

namespace sf::core::detail
{

/// Deepest nesting a store or settings file may have; ours use three levels at most.
inline constexpr int kMaxTomlNesting = 32;

/// A 1-based position in a text.
struct TextPosition
{
    int line = 1;
    int column = 1;
};

/// Where `text` first nests deeper than `limit` levels (a table header, a dotted key segment, an inline table or an
/// array each adding one), or nothing when it stays within.
[[nodiscard]] std::optional<TextPosition> FindNestingBeyond(std::string_view text, int limit);

} // namespace sf::core::detail
