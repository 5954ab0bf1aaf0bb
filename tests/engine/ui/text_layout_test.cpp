/*
 * Checks how marked-up text is split into styled runs and placed in a box. Each test parses
 * markup, lays the runs out with the default metrics and compares line breaks, positions or the
 * total size. The numbers follow from the fixed character width and line height given below, so
 * changing those metrics changes the expectations here too.
 */
#include "engine/ui/text_layout.h"

#include <gtest/gtest.h>

namespace sf::ui
{
namespace
{

// With MonospaceMetrics at font size 10 every character is 6 wide and every line 12 high.
TextLayoutDesc Box(float width, float height, TextAnchor alignment = TextAnchor::UpperLeft, bool wrap = true)
{
    TextLayoutDesc desc;
    desc.boxSize = {width, height};
    desc.alignment = alignment;
    desc.wrap = wrap;
    desc.baseStyle.fontSize = 10.0f;
    return desc;
}

// Rebuilds the lines from the placed runs, starting a new one whenever y changes. It depends on
// the runs coming in line order, and a line without any run would not appear in the result.
std::vector<std::string> LineTexts(const TextLayout& layout)
{
    std::vector<std::string> lines;
    float lastY = -1.0f;
    for (const PlacedRun& run : layout.runs)
    {
        if (lines.empty() || run.position.y != lastY)
        {
            lines.emplace_back();
            lastY = run.position.y;
        }
        lines.back() += run.text;
    }
    return lines;
}

TEST(TextLayout, WrapsAtSpacesAndDropsTheSpaceAtTheBreak)
{
    const TextStyle style{.fontSize = 10.0f};
    const std::vector<TextRun> runs = ParseMarkup("one two three\nfour", style);
    // Ten characters fit in 60 units. "one two" takes 7, while adding " three" makes 13, so the
    // word moves down and the space before it is dropped. Three lines of 12 give the height of 36.
    const TextLayout layout = LayoutText(runs, Box(60.0f, 100.0f), DefaultTextMetrics());
    EXPECT_EQ(LineTexts(layout), (std::vector<std::string>{"one two", "three", "four"}));
    EXPECT_EQ(layout.lineCount, 3);
    EXPECT_FLOAT_EQ(layout.size.y, 36.0f);
    const TextLayout unwrapped =
        LayoutText(runs, Box(60.0f, 100.0f, TextAnchor::UpperLeft, false), DefaultTextMetrics());
    EXPECT_EQ(LineTexts(unwrapped), (std::vector<std::string>{"one two three", "four"}));
}

TEST(TextLayout, WordsKeepTogetherAcrossStyles)
{
    const TextStyle style{.fontSize = 10.0f};
    const std::vector<TextRun> runs = ParseMarkup("aaaa bb<b>cc</b>", style);
    // Six characters fit in 40 units and "aaaa bb" has seven, so the break falls before "bb". The
    // bold "cc" follows without a space, so it belongs to the same word and continues at x = 2 * 6
    // = 12.
    const TextLayout layout = LayoutText(runs, Box(40.0f, 100.0f), DefaultTextMetrics());
    ASSERT_EQ(layout.runs.size(), 3u);
    EXPECT_EQ(layout.runs[1].text, "bb");
    EXPECT_EQ(layout.runs[1].position, Vec2(0.0f, 12.0f));
    EXPECT_TRUE(layout.runs[2].style.bold);
    EXPECT_EQ(layout.runs[2].position, Vec2(12.0f, 12.0f));
}

TEST(TextLayout, AlignsLinesInTheBox)
{
    const TextStyle style{.fontSize = 10.0f};
    const std::vector<TextRun> runs = ParseMarkup("ab", style);
    struct Row
    {
        TextAnchor alignment;
        Vec2 position;
    };
    // "ab" measures 12 x 12, so the free space in the box is 88 x 28. Centring takes half of it,
    // (44, 14), and the lower right corner takes the whole.
    const Row rows[] = {
        {TextAnchor::UpperLeft, {0.0f, 0.0f}},
        {TextAnchor::MiddleCenter, {44.0f, 14.0f}},
        {TextAnchor::LowerRight, {88.0f, 28.0f}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(static_cast<int>(row.alignment));
        const TextLayout layout = LayoutText(runs, Box(100.0f, 40.0f, row.alignment), DefaultTextMetrics());
        ASSERT_EQ(layout.runs.size(), 1u);
        EXPECT_EQ(layout.runs[0].position, row.position);
    }
}

TEST(TextLayout, LineHeightFollowsTheLargestRun)
{
    const TextStyle style{.fontSize = 10.0f};
    const std::vector<TextRun> runs = ParseMarkup("a<size=20>B</size>\nc", style);
    const TextLayout layout = LayoutText(runs, Box(100.0f, 100.0f), DefaultTextMetrics());
    ASSERT_EQ(layout.runs.size(), 3u);
    EXPECT_FLOAT_EQ(layout.runs[2].position.y, 24.0f);
    EXPECT_FLOAT_EQ(layout.size.y, 36.0f);
}

} // namespace
} // namespace sf::ui
