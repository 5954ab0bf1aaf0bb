/*
 * Turns tagged text into styled runs in three passes: the source is cut into text and tag tokens,
 * tags are paired with a stack, and the paired tags then push and pop styles while the rest is
 * emitted as text. Tokens are views into the caller's string, so characters are copied only when a
 * run is built. A tag that is not recognised or not paired keeps its source characters and comes
 * out as ordinary text. Stripping uses the same passes, so its result agrees with the styled runs.
 */
#include "engine/ui/markup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>

namespace sf::ui
{
namespace
{

enum class TagKind : uint8_t
{
    Size,
    Color,
    Bold,
    Italic,
};

/// One piece of the source: plain text, or a well-formed tag that may turn out unmatched.
struct Token
{
    // For a tag this spans both angle brackets, so an unmatched one can be shown exactly as
    // written. The view is valid only while the parsed string lives.
    std::string_view source;
    bool isTag = false;
    bool closing = false;
    TagKind kind = TagKind::Bold;
    float size = 0.0f;
    Color color{1.0f};
    // Set by MatchTags on both ends of a pair; text tokens and unpaired tags keep false.
    bool matched = false;
};

struct NamedColor
{
    std::string_view name;
    // Packed with red in the highest byte and alpha in the lowest.
    uint32_t rgba;
};

// The size must equal the number of entries: a spare slot would have an empty name, which an empty
// colour value would match.
constexpr std::array<NamedColor, 22> kNamedColors{{
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},    {"blue", 0x0000ffff},      {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},    {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff},   {"green", 0x008000ff},
    {"grey", 0x808080ff},    {"gray", 0x808080ff},     {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},   {"navy", 0x000080ff},      {"olive", 0x808000ff},
    {"orange", 0xffa500ff},  {"purple", 0x800080ff},   {"red", 0xff0000ff},       {"silver", 0xc0c0c0ff},
    {"white", 0xffffffff},   {"yellow", 0xffff00ff},
}};

Color FromRgba(uint32_t rgba)
{
    // For example 0xffa500ff becomes red 1, green 165/255 (about 0.647), blue 0 and alpha 1.
    return {static_cast<float>((rgba >> 24) & 0xffu) / 255.0f, static_cast<float>((rgba >> 16) & 0xffu) / 255.0f,
            static_cast<float>((rgba >> 8) & 0xffu) / 255.0f, static_cast<float>(rgba & 0xffu) / 255.0f};
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    // The size test comes first because this form of std::equal reads as many characters from b as
    // a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  // The cast matters for UTF-8 bytes above 127:
                                                  // std::tolower is undefined for a negative char
                                                  // other than EOF.
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

std::string_view Unquote(std::string_view value)
{
    // A lone quote is both front and back, so without the length test size() - 2 would wrap
    // around. An unbalanced quote stays in the value.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::optional<float> ParseSize(std::string_view value)
{
    float size = 0.0f;
    const char* end = value.data() + value.size();
    const std::from_chars_result r = std::from_chars(value.data(), end, size);
    // The whole value must be consumed, so "12px" fails with r.ptr at the 'p'. Writing the range
    // test as a negation also rejects NaN, which from_chars can produce.
    if (r.ec != std::errc() || r.ptr != end || !(size > 0.0f))
    {
        return std::nullopt;
    }
    return size;
}

/// Reads the tag `inner` (the text between '<' and '>'); nothing when it is not one this markup knows.
std::optional<Token> ParseTag(std::string_view inner)
{
    Token token;
    token.isTag = true;
    if (!inner.empty() && inner.front() == '/')
    {
        token.closing = true;
        inner.remove_prefix(1);
    }
    const size_t eq = inner.find('=');
    // Without '=' eq is npos and the name is all of `inner`. Spaces are not trimmed, so "b " is
    // not a known name.
    const std::string_view name = inner.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : Unquote(inner.substr(eq + 1));
    // Kept apart from `value`, since "/size=" and "/size" both have an empty value but only the
    // second is a valid end tag.
    const bool hasValue = eq != std::string_view::npos;
    if (EqualsIgnoreCase(name, "b") || EqualsIgnoreCase(name, "i"))
    {
        if (hasValue)
        {
            return std::nullopt;
        }
        token.kind = EqualsIgnoreCase(name, "b") ? TagKind::Bold : TagKind::Italic;
        return token;
    }
    const bool isSize = EqualsIgnoreCase(name, "size");
    if (!isSize && !EqualsIgnoreCase(name, "color"))
    {
        return std::nullopt;
    }
    token.kind = isSize ? TagKind::Size : TagKind::Color;
    if (token.closing)
    {
        return hasValue ? std::nullopt : std::optional<Token>(token);
    }
    if (isSize)
    {
        // A bare "size" reaches this with an empty value, which does not parse, so an opening size
        // tag must carry a number.
        const std::optional<float> size = ParseSize(value);
        if (!size)
        {
            return std::nullopt;
        }
        token.size = *size;
        return token;
    }
    const std::optional<Color> color = ParseColor(value);
    if (!color)
    {
        return std::nullopt;
    }
    token.color = *color;
    return token;
}

std::vector<Token> Tokenize(std::string_view text)
{
    std::vector<Token> tokens;
    size_t textStart = 0;
    size_t pos = 0;
    // Emits the pending text from textStart up to `end`, skipping empty stretches. It leaves
    // textStart alone; the caller moves it past the tag.
    auto flushText = [&](size_t end)
    {
        if (end > textStart)
        {
            tokens.push_back({.source = text.substr(textStart, end - textStart)});
        }
    };
    while (pos < text.size())
    {
        const size_t open = text.find('<', pos);
        if (open == std::string_view::npos)
        {
            break;
        }
        const size_t close = text.find('>', open + 1);
        // With no '>' left, no later '<' can be completed either, so scanning stops and the
        // remainder becomes text.
        if (close == std::string_view::npos)
        {
            break;
        }
        // A '<' inside the candidate starts a later candidate instead ("a < b <b>x</b>").
        const size_t nextOpen = text.find('<', open + 1);
        // When there is no further '<', nextOpen is npos, which is larger than any position, and
        // the candidate stands.
        if (nextOpen < close)
        {
            pos = nextOpen;
            continue;
        }
        std::optional<Token> tag = ParseTag(text.substr(open + 1, close - open - 1));
        if (tag)
        {
            // The text before the tag goes in first to keep source order. "a <x> <b>c</b>" gives
            // "a <x> ", "<b>", "c" and "</b>".
            flushText(open);
            tag->source = text.substr(open, close - open + 1);
            tokens.push_back(*tag);
            textStart = close + 1;
        }
        // After a rejected candidate only pos advances; textStart stays behind, so the rejected
        // characters join the surrounding text.
        pos = close + 1;
    }
    flushText(text.size());
    return tokens;
}

/// Marks the tags that pair up: an end tag closes the innermost open tag only when that is of its kind.
void MatchTags(std::vector<Token>& tokens)
{
    // Indices of start tags still waiting for their end tag, innermost last.
    std::vector<size_t> open;
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        Token& token = tokens[i];
        if (!token.isTag)
        {
            continue;
        }
        // An end tag that does not fit the top leaves the stack as it is. In "<b><i>x</b></i>" the
        // "</b>" meets an open italic and stays unmatched, "</i>" then closes the italic, and
        // "<b>" is never closed; the result is "<b>" in the base style and "x</b>" in italic.
        if (!token.closing)
        {
            open.push_back(i);
        }
        else if (!open.empty() && tokens[open.back()].kind == token.kind)
        {
            tokens[open.back()].matched = true;
            token.matched = true;
            open.pop_back();
        }
    }
}

void Append(std::vector<TextRun>& runs, std::string_view text, const TextStyle& style)
{
    if (text.empty())
    {
        return;
    }
    // Merging keeps tags without effect from splitting the text: "a<b></b>c" yields the single run
    // "ac".
    if (!runs.empty() && runs.back().style == style)
    {
        runs.back().text.append(text);
        return;
    }
    runs.push_back({std::string(text), style});
}

} // namespace

std::optional<Color> ParseColor(std::string_view value)
{
    // Callers other than ParseTag may pass a quoted value too.
    value = Unquote(value);
    if (!value.empty() && value.front() == '#')
    {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8)
        {
            return std::nullopt;
        }
        uint32_t rgba = 0;
        const std::from_chars_result r = std::from_chars(hex.data(), hex.data() + hex.size(), rgba, 16);
        // Parsing stops at the first character that is not a hex digit, so "#12345g" ends early
        // and is rejected. Eight digits fill 32 bits exactly and cannot overflow.
        if (r.ec != std::errc() || r.ptr != hex.data() + hex.size())
        {
            return std::nullopt;
        }
        // Six digits get an opaque alpha appended: #ff8000 becomes 0xff8000ff.
        return FromRgba(hex.size() == 6 ? (rgba << 8) | 0xffu : rgba);
    }
    for (const NamedColor& named : kNamedColors)
    {
        if (EqualsIgnoreCase(named.name, value))
        {
            return FromRgba(named.rgba);
        }
    }
    return std::nullopt;
}

std::vector<TextRun> ParseMarkup(std::string_view text, const TextStyle& base, bool richText)
{
    std::vector<TextRun> runs;
    if (!richText)
    {
        // Append drops empty text, so an empty string gives no runs in this mode as well.
        Append(runs, text, base);
        return runs;
    }
    std::vector<Token> tokens = Tokenize(text);
    MatchTags(tokens);
    // Matched tags are properly nested, so a style stack follows them exactly.
    std::vector<TextStyle> styles{base};
    for (const Token& token : tokens)
    {
        // An unmatched tag takes the style in force around it, just like text.
        if (!token.isTag || !token.matched)
        {
            Append(runs, token.source, styles.back());
            continue;
        }
        if (token.closing)
        {
            // This cannot remove the base style, because a matched end tag comes after the matched
            // start tag that pushed its entry.
            styles.pop_back();
            continue;
        }
        // Starts from a copy of the enclosing style, so a nested tag changes one property and
        // inherits the others.
        TextStyle style = styles.back();
        switch (token.kind)
        {
        case TagKind::Size:
            style.fontSize = token.size;
            break;
        case TagKind::Color:
            style.color = token.color;
            break;
        case TagKind::Bold:
            style.bold = true;
            break;
        case TagKind::Italic:
            style.italic = true;
            break;
        }
        styles.push_back(style);
    }
    return runs;
}

std::string StripMarkup(std::string_view text)
{
    std::string plain;
    // The base style is irrelevant here: it affects how runs look and merge, not which characters
    // they hold.
    for (const TextRun& run : ParseMarkup(text, TextStyle{}))
    {
        plain += run.text;
    }
    return plain;
}

} // namespace sf::ui
