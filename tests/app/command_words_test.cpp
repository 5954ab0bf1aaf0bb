/*
 * Checks, row by row, how a command line splits into words and which spellings count as a number.
 * Rejection shows in two ways: a failed split carries a non-empty error text, while a refused
 * number comes back as an empty optional.
 */
#include "app/automation/command_words.h"

#include <gtest/gtest.h>

namespace sf::app
{
namespace
{

TEST(CommandWords, SplitsOnSpacesAndKeepsQuotedWordsWhole)
{
    struct Row
    {
        const char* line;
        std::vector<std::string> words;
        bool ok;
    };
    const Row rows[] = {
        {"advance 1.5", {"advance", "1.5"}, true},
        {"  click   \"Canvas/Main Panel/Play\"  ", {"click", "Canvas/Main Panel/Play"}, true},
        {"set A.b \"say \\\"hi\\\"\"", {"set", "A.b", "say \"hi\""}, true},
        {"text \"\"", {"text", ""}, true},
        {"click \"Canvas/Play", {}, false},
        {"click \"a\"b", {}, false},
        {"", {}, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.line);
        const CommandWords split = SplitCommandLine(row.line);
        EXPECT_EQ(split.error.empty(), row.ok);
        // Words are compared for accepted lines only, so these rows promise nothing about what a
        // failed split leaves behind.
        if (row.ok)
        {
            EXPECT_EQ(split.words, row.words);
        }
    }
}

TEST(CommandWords, NumbersMustBeWrittenInFull)
{
    EXPECT_EQ(ParseNumber("3"), 3.0);
    EXPECT_EQ(ParseNumber("-2.5"), -2.5);
    EXPECT_EQ(ParseNumber("+4"), 4.0);
    // "1e999" is well formed but too large for a double, and " 3" shows that leading blanks are
    // not skipped.
    for (const char* bad : {"", "3x", "nan", "inf", "1e999", "0x10", " 3", "--1"})
    {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseNumber(bad).has_value());
    }
}

} // namespace
} // namespace sf::app
