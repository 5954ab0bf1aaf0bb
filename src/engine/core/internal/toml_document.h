#pragma once
// The preference store's and the settings file's view of a TOML file: a flat list of scalar entries, each with its
// key path and where it stood in the file. Keeps toml++ (built here header-only, without exceptions) inside one
// source file. Main thread only.

#include "engine/core/result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace sf::core::detail
{

/// Marks a value of a type the stores never hold (array, date, time), kept so loaders can reject it by position.
struct OtherTomlValue
{
};

/// One scalar as read from or written to a TOML file.
using TomlScalar = std::variant<bool, std::int64_t, double, std::string, OtherTomlValue>;

/// One key = value of the file. `path` holds the table names then the key ("audio", "music_volume").
struct TomlEntry
{
    std::vector<std::string> path;
    TomlScalar value;
    int line = 0;   ///< 1-based line of the value in the file; 0 for entries built in memory.
    int column = 0; ///< 1-based column.
};

/// Converts a store's value (bool, int, float or string) to the scalar written to the file.
template <typename... Types> [[nodiscard]] TomlScalar ToTomlScalar(const std::variant<Types...>& value)
{
    return std::visit(
        [](const auto& held) -> TomlScalar
        {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, int>)
            {
                return std::int64_t{held};
            }
            else if constexpr (std::is_same_v<Held, float>)
            {
                return double{held};
            }
            else
            {
                return held;
            }
        },
        value);
}

/// Parses `text`. Tables are flattened into paths; arrays and date/time values come back as OtherTomlValue. On a
/// syntax error the Error is a ParseError reading "<sourceName>:<line>:<column>: <reason>".
[[nodiscard]] Result<std::vector<TomlEntry>> ParseTomlEntries(std::string_view text, std::string_view sourceName);

/// Builds the TOML text of `entries` (nested tables from the paths, keys quoted when needed, strings escaped,
/// floats written so that they read back to the same double). OtherTomlValue entries are skipped.
[[nodiscard]] std::string WriteTomlEntries(const std::vector<TomlEntry>& entries);

} // namespace sf::core::detail
