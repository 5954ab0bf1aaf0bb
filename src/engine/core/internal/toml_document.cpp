#include "engine/core/internal/toml_document.h"

#include "engine/core/internal/toml_prescan.h"

// The Debian build of toml++ is a shared library compiled with exceptions, whose parser would throw into this
// exception-free engine. Its header-only form without exceptions returns parse errors as values instead.
#undef TOML_HEADER_ONLY
#define TOML_HEADER_ONLY 1
#undef TOML_SHARED_LIB
#define TOML_EXCEPTIONS 0
#include <fmt/format.h>
#include <toml++/toml.h>

#include <algorithm>
#include <iterator>
#include <sstream>

namespace sf::core::detail
{
namespace
{

// Converts one parsed scalar; arrays, dates and times come back as OtherTomlValue.
TomlScalar ScalarOf(const toml::node& node)
{
    if (const auto* boolean = node.as_boolean())
    {
        return boolean->get();
    }
    if (const auto* integer = node.as_integer())
    {
        return integer->get();
    }
    if (const auto* floating = node.as_floating_point())
    {
        return floating->get();
    }
    if (const auto* text = node.as_string())
    {
        return text->get();
    }
    return OtherTomlValue{};
}

// Walks the tables with an explicit stack (the depth is bounded before parsing, but the walk need not rely on it).
std::vector<TomlEntry> Flatten(const toml::table& root)
{
    struct Pending
    {
        const toml::table* table;
        std::vector<std::string> path;
    };
    std::vector<TomlEntry> out;
    std::vector<Pending> stack{{&root, {}}};
    while (!stack.empty())
    {
        Pending current = std::move(stack.back());
        stack.pop_back();
        // Children are pushed in reverse so that entries come out in the file's key order.
        std::vector<Pending> children;
        for (const auto& [key, node] : *current.table)
        {
            std::vector<std::string> path = current.path;
            path.emplace_back(key.str());
            if (const toml::table* child = node.as_table())
            {
                children.push_back({child, std::move(path)});
                continue;
            }
            out.push_back({std::move(path), ScalarOf(node), static_cast<int>(node.source().begin.line),
                           static_cast<int>(node.source().begin.column)});
        }
        std::move(children.rbegin(), children.rend(), std::back_inserter(stack));
    }
    return out;
}

// A string as a single-line basic string, whose escaping (quotes, control characters, bytes that are not UTF-8)
// is right. toml++'s default choice of a multi-line literal string loses a leading newline, which TOML trims.
void PrintString(std::ostream& out, const std::string& text)
{
    out << toml::toml_formatter(toml::value<std::string>(text), toml::format_flags::allow_unicode_strings);
}

// A key as TOML text. toml++ 3.3 prints a key containing a newline, a tab or a single quote (and nothing else
// outside [A-Za-z0-9_-]) bare, which no parser reads back, so keys are printed here: bare when they may be,
// otherwise quoted.
void PrintKey(std::ostream& out, const std::string& key)
{
    const bool bare = !key.empty() && std::all_of(key.begin(), key.end(),
                                                  [](char c) {
                                                      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                                             (c >= '0' && c <= '9') || c == '_' || c == '-';
                                                  });
    if (bare)
    {
        out << key;
        return;
    }
    PrintString(out, key);
}

// Prints the scalars of `table`, then each sub-table under its [a.b] header.
void PrintTable(std::ostream& out, const toml::table& table, std::vector<std::string>& path)
{
    for (const auto& [key, node] : table)
    {
        if (!node.is_table())
        {
            PrintKey(out, std::string(key.str()));
            out << " = ";
            if (const auto* text = node.as_string())
            {
                PrintString(out, text->get());
            }
            else
            {
                out << toml::toml_formatter(node);
            }
            out << '\n';
        }
    }
    for (const auto& [key, node] : table)
    {
        if (const toml::table* child = node.as_table())
        {
            path.emplace_back(key.str());
            out << "\n[";
            for (size_t i = 0; i < path.size(); ++i)
            {
                out << (i > 0 ? "." : "");
                PrintKey(out, path[i]);
            }
            out << "]\n";
            PrintTable(out, *child, path);
            path.pop_back();
        }
    }
}

toml::table& ChildTable(toml::table& parent, const std::string& key)
{
    toml::node* existing = parent.get(key);
    if (existing == nullptr || !existing->is_table())
    {
        parent.insert_or_assign(key, toml::table{});
        existing = parent.get(key);
    }
    return *existing->as_table();
}

} // namespace

Result<std::vector<TomlEntry>> ParseTomlEntries(std::string_view text, std::string_view sourceName)
{
    if (const std::optional<TomlPrescanFault> fault = PrescanToml(text, kMaxTomlNesting))
    {
        const std::string reason =
            fault->tooDeep ? fmt::format("nested more than {} levels deep", kMaxTomlNesting)
                           : std::string("a character outside ASCII outside quotes (quote the key or value)");
        return Error{ErrorCode::ParseError,
                     fmt::format("{}:{}:{}: {}", sourceName, fault->where.line, fault->where.column, reason)};
    }
    toml::parse_result parsed = toml::parse(text, sourceName);
    if (!parsed)
    {
        const toml::parse_error& error = parsed.error();
        return Error{ErrorCode::ParseError, fmt::format("{}:{}:{}: {}", sourceName, error.source().begin.line,
                                                        error.source().begin.column, error.description())};
    }
    return Flatten(parsed.table());
}

std::string WriteTomlEntries(const std::vector<TomlEntry>& entries)
{
    toml::table root;
    for (const TomlEntry& entry : entries)
    {
        if (entry.path.empty() || std::holds_alternative<OtherTomlValue>(entry.value))
        {
            continue;
        }
        toml::table* table = &root;
        for (size_t i = 0; i + 1 < entry.path.size(); ++i)
        {
            table = &ChildTable(*table, entry.path[i]);
        }
        const std::string& key = entry.path.back();
        std::visit(
            [&](const auto& value)
            {
                if constexpr (!std::is_same_v<std::decay_t<decltype(value)>, OtherTomlValue>)
                {
                    table->insert_or_assign(key, value);
                }
            },
            entry.value);
    }
    std::ostringstream text;
    std::vector<std::string> path;
    PrintTable(text, root, path);
    return text.str();
}

} // namespace sf::core::detail
