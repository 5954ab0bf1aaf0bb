#pragma once
// A light scan of a TOML text before it is parsed, for what the parser must never see: nesting of tables, arrays
// and dotted keys deeper than a bound (the parser and the tables it builds recurse once per level), and bytes
// outside ASCII where only ASCII may stand (toml++ 3.3 reaches undefined behaviour classifying some of them
// there; TOML allows them only in strings and comments). The nesting count may be a level too many on odd input
// (the parser rejects that anyway), never one too few.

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

/// What the scan refused, and where.
struct TomlPrescanFault
{
    TextPosition where;
    bool tooDeep = false; ///< Nested deeper than the limit; else a byte outside ASCII outside strings and comments.
};

/// The first place where `text` nests deeper than `limit` levels (a table header, a dotted key segment, an inline
/// table or an array each adding one) or holds a byte outside ASCII outside a string or a comment; nothing when
/// the text is clear of both.
[[nodiscard]] std::optional<TomlPrescanFault> PrescanToml(std::string_view text, int limit);

} // namespace sf::core::detail
