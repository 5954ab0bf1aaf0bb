/*
 * Checks how text from outside is made fit for one log line. The first test passes each string
 * straight to EscapeForLog and again as an argument of Log, so both ways must give the same text.
 * The second tries CutForLog below, at and far above its limit.
 */
#include "engine/core/log.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace sf
{
namespace
{

using namespace std::string_literals;

TEST(Log, ControlCharactersFromOutsideCannotDriveTheTerminalOrForgeALine)
{
    struct Row
    {
        std::string raw;
        std::string shown;
    };
    // The nul row needs the s suffix, or the string would end at the nul. The C1 row is split into
    // two literals because a hex escape takes in the hex digits after it, and 31 would join the
    // 9b.
    const Row rows[] = {
        {"plain text, UTF-8 \xc3\xa9 kept", "plain text, UTF-8 \xc3\xa9 kept"},
        {"line\nshiftframe: error: forged", "line\\nshiftframe: error: forged"},
        {"tab\tand return\r", "tab\\tand return\\r"},
        {"escape \x1b[2J and bell \x07", "escape \\x1b[2J and bell \\x07"},
        {"nul \0 in the middle"s, "nul \\x00 in the middle"},
        {"delete \x7f", "delete \\x7f"},
        {"C1 control \xc2\x9b"
         "31m",
         "C1 control \\u009b31m"},
        {"\xc2\xa0 is a no-break space", "\xc2\xa0 is a no-break space"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.shown);
        EXPECT_EQ(EscapeForLog(row.raw), row.shown);
        test::LogCapture log;
        Log(LogLevel::Warning, "test.line", "value {}", row.raw);
        ASSERT_EQ(log.Lines().size(), 1U);
        EXPECT_EQ(log.Lines()[0].message, "value " + row.shown);
    }
}

TEST(Log, LongValuesAreCutWithTheirLengthGiven)
{
    EXPECT_EQ(CutForLog("short"), "short");
    const std::string exact(kLogValueLimit, 'k');
    EXPECT_EQ(CutForLog(exact), exact);

    const std::string url = "https://example.org/" + std::string(1'000'000, 'a');
    const std::string cut = CutForLog(url);
    EXPECT_EQ(cut, url.substr(0, kLogValueLimit) + "... (1000020 bytes)");

    // The cut never splits a character: a run of two-byte letters loses the half that does not fit.
    std::string letters;
    for (int i = 0; i < 100; ++i)
    {
        letters += "\xc3\xa9";
    }
    // The x shifts the two-byte letters to odd offsets, so a cut at an even limit would land
    // inside a letter. One byte of x and limit - 2 bytes of letters remain, one short of the
    // limit.
    const std::string cutLetters = CutForLog("x" + letters);
    EXPECT_EQ(cutLetters.substr(0, cutLetters.find("...")), "x" + letters.substr(0, kLogValueLimit - 2));
}

} // namespace
} // namespace sf
