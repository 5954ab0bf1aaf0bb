/*
 * Feeds marked-up strings to the parser and compares the styled runs it returns, then checks the
 * variant that returns plain text. Tags in proper pairs change the style of what they enclose, and
 * a malformed tag stays in the text as written instead of causing an error. Runs are compared
 * whole, so text, style and the way the text is split must all match.
 */
#include "engine/ui/markup.h"

#include <gtest/gtest.h>

namespace sf::ui
{
namespace
{

const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

// The defaults equal the base style apart from the size, so an expected run names only what its
// tags changed.
TextStyle Style(float size, Color color = kWhite, bool bold = false, bool italic = false)
{
    return {.fontSize = size, .color = color, .bold = bold, .italic = italic};
}

// The expected runs are in reading order. Neighbours of equal style form one run, so a row that
// lists them separately would fail.
struct MarkupCase
{
    const char* name;
    const char* source;
    std::vector<TextRun> expected;
};

TEST(Markup, ParsesIntoStyledRuns)
{
    const TextStyle base = Style(20.0f);
    // Alpha 80 in hex is 128, hence 128 / 255. In the crossed case the italic pair matches and the
    // bold end tag lies inside it as plain text, so the bold start tag finds no end and stays too.
    // A value that cannot be used makes both tags of its pair literal, not just the first.
    const MarkupCase cases[] = {
        {"plain", "hello", {{"hello", base}}},
        {"empty", "", {}},
        {"size", "<size=35>42%</size>", {{"42%", Style(35.0f)}}},
        {"size around plain", "a<size=10>b</size>c", {{"a", base}, {"b", Style(10.0f)}, {"c", base}}},
        {"hex colour", "<color=#FF0000>x</color>", {{"x", Style(20.0f, kRed)}}},
        {"hex colour with alpha",
         "<color=#00ff0080>x</color>",
         {{"x", Style(20.0f, {0.0f, 1.0f, 0.0f, 128.0f / 255.0f})}}},
        {"named colour", "<color=red>x</color>", {{"x", Style(20.0f, kRed)}}},
        {"quoted colour", "<color=\"red\">x</color>", {{"x", Style(20.0f, kRed)}}},
        {"bold", "<b>x</b>", {{"x", Style(20.0f, kWhite, true)}}},
        {"nested",
         "<b><size=30>a<color=red>b</color></size>c</b>",
         {{"a", Style(30.0f, kWhite, true)}, {"b", Style(30.0f, kRed, true)}, {"c", Style(20.0f, kWhite, true)}}},
        {"tag names ignore case", "<B>x</B>", {{"x", Style(20.0f, kWhite, true)}}},
        {"equal styles merge", "<b>a</b><b>b</b>", {{"ab", Style(20.0f, kWhite, true)}}},
        {"unclosed tag is literal", "<b>bold", {{"<b>bold", base}}},
        {"stray end tag is literal", "a</b>", {{"a</b>", base}}},
        {"crossed tags: the outer pair stays literal",
         "<b><i>x</b></i>",
         {{"<b>", base}, {"x</b>", Style(20.0f, kWhite, false, true)}}},
        {"unknown tag is literal", "<u>x</u>", {{"<u>x</u>", base}}},
        {"bad size is literal", "<size=big>x</size>", {{"<size=big>x</size>", base}}},
        {"zero size is literal", "<size=0>x</size>", {{"<size=0>x</size>", base}}},
        {"bad colour is literal", "<color=#12345>x</color>", {{"<color=#12345>x</color>", base}}},
        {"unknown colour name is literal", "<color=chartreuse>x</color>", {{"<color=chartreuse>x</color>", base}}},
        {"value on bold is literal", "<b=1>x</b>", {{"<b=1>x</b>", base}}},
        {"lone angle brackets", "a < b > c", {{"a < b > c", base}}},
        {"bracket before a tag", "1 < 2 <b>y</b>", {{"1 < 2 ", base}, {"y", Style(20.0f, kWhite, true)}}},
        {"unterminated tag", "x <size=3", {{"x <size=3", base}}},
    };
    for (const MarkupCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseMarkup(row.source, base), row.expected);
    }
}

TEST(Markup, RichTextOffKeepsTagsAsText)
{
    const TextStyle base = Style(12.0f);
    // With the flag off even a well-formed pair is kept, and the whole source comes back as a
    // single run in the base style.
    EXPECT_EQ(ParseMarkup("<b>x</b>", base, false), (std::vector<TextRun>{{"<b>x</b>", base}}));
}

TEST(Markup, StripKeepsOnlyMalformedTags)
{
    EXPECT_EQ(StripMarkup("<size=35>100%</size>"), "100%");
    // The bold pair is complete and disappears. The italic tag has no end, so it counts as text
    // and stays, just as it would when parsed into runs.
    EXPECT_EQ(StripMarkup("<b>a</b> <i>b"), "a <i>b");
}

} // namespace
} // namespace sf::ui
