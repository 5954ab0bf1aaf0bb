/*
 * Feeds command lines to the option parser and checks its three outcomes. A valid line yields
 * options; a bad one yields no options, exit code 2 and a one-line message; help and version yield
 * no options either, but exit code 0 and a text to print. Parse stands in for the program's start,
 * so each test lists just the arguments after the program name.
 */
#include "app/launch_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace sf::app
{
namespace
{

// Takes the list by value, so putting the program name in front leaves the caller's table
// unchanged.
ParseOutcome Parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "shiftframe");
    return ParseLaunchOptions(args);
}

TEST(LaunchOptions, ReadsEveryOption)
{
    const ParseOutcome parsed = Parse({"--headless", "--frames", "10", "--scene", "The City 1", "--level", "7",
                                       "--seed", "99", "--data-dir", "/tmp/x", "--frame-time", "0.02"});
    // Stops the test here if parsing failed, since the next line dereferences the optional.
    ASSERT_TRUE(parsed.options);
    const LaunchOptions& o = *parsed.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 10);
    EXPECT_EQ(o.scene, "The City 1");
    EXPECT_EQ(o.level, 7);
    EXPECT_EQ(o.seed, 99u);
    EXPECT_EQ(o.dataDir, std::filesystem::path("/tmp/x"));
    EXPECT_FLOAT_EQ(*o.frameTime, 0.02f);
}

TEST(LaunchOptions, BadCommandLinesExitWithTwoAndSayWhat)
{
    // Some rows sit right at a limit: 0 frames is one below the smallest count and level 20 one
    // above the highest. "--scene" ends the line without its value, and "800x600x2" has a part too
    // many.
    const std::vector<std::vector<const char*>> bad = {
        {"--bogus"},           {"--frames", "x"}, {"--frames", "0"},   {"--level", "20"},       {"--level", "-1"},
        {"--frame-time", "0"}, {"--seed", "-3"},  {"--scene"},         {"--data-dir", ""},      {"extra"},
        {"--frames", "1e99"},  {"--size", "800"}, {"--size", "10x10"}, {"--size", "800x600x2"},
    };
    for (const auto& args : bad)
    {
        SCOPED_TRACE(args.front());
        const ParseOutcome parsed = Parse(args);
        EXPECT_FALSE(parsed.options);
        EXPECT_EQ(parsed.exitCode, 2);
        EXPECT_NE(parsed.message.find("shiftframe:"), std::string::npos);
        // The first newline must be the last character. An empty message would pass as well,
        // because size() - 1 wraps round to npos; the search for the prefix above rules that out.
        EXPECT_EQ(parsed.message.find('\n'), parsed.message.size() - 1) << "one line: " << parsed.message;
    }
}

TEST(LaunchOptions, NumbersOutOfRangeNameTheRangeInWholeNumbers)
{
    struct Row
    {
        std::vector<const char*> args;
        const char* message;
    };
    // Whole messages are compared, so changing a limit or the wording means changing these rows
    // too. The seed's upper limit is the largest unsigned 32-bit value.
    const Row rows[] = {
        {{"--seed", "-5"}, "shiftframe: --seed: expected a whole number from 0 to 4294967295, not \"-5\""},
        {{"--frames", "abc"}, "shiftframe: --frames: expected a whole number from 1 to 100000000, not \"abc\""},
        {{"--level", "20"}, "shiftframe: --level: expected a whole number from 0 to 19, not \"20\""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.args.front());
        EXPECT_EQ(Parse(row.args).message, std::string(row.message) + " (--help lists the options)\n");
    }
}

TEST(LaunchOptions, SizeSetsTheWindow)
{
    const ParseOutcome parsed = Parse({"--size", "1366x768"});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->widthPx, 1366);
    EXPECT_EQ(parsed.options->heightPx, 768);
}

TEST(LaunchOptions, HelpListsTheKeys)
{
    const std::string help = Parse({"--help"}).message;
    for (const char* key : {"Escape", "F11", "F12", "P pauses", "F5 win", "F10"})
    {
        EXPECT_NE(help.find(key), std::string::npos) << key;
    }
}

TEST(LaunchOptions, HelpAndVersionExitCleanly)
{
    for (const char* flag : {"--help", "--version"})
    {
        const ParseOutcome parsed = Parse({flag});
        EXPECT_FALSE(parsed.options);
        // Zero tells a request answered by its text from a mistake, which ends with 2.
        EXPECT_EQ(parsed.exitCode, 0);
        EXPECT_FALSE(parsed.message.empty());
    }
}

} // namespace
} // namespace sf::app
