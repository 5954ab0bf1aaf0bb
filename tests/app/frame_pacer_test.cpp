/*
 * Checks when the next frame may start and how screenshot files are named. The pacer is handed
 * invented time points, so nothing here sleeps or depends on the machine's speed. The screenshot
 * test instead writes real files into a temporary folder and asks for names with one fixed time.
 */
#include "app/frame_pacer.h"
#include "app/presentation/screenshot_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace sf::app
{
namespace
{

using namespace std::chrono_literals;

TEST(FramePacer, WaitsOnePeriodOfTheDisplayOrOfSixtyHertz)
{
    struct Row
    {
        int refreshHz;
        double periodMs;
    };
    // A rate of 0 or below gives no usable period, so both rows expect the 60 Hz one, about 16.667
    // ms.
    for (const Row row :
         {Row{144, 1000.0 / 144.0}, Row{60, 1000.0 / 60.0}, Row{0, 1000.0 / 60.0}, Row{-1, 1000.0 / 60.0}})
    {
        SCOPED_TRACE(row.refreshHz);
        FramePacer pacer(row.refreshHz);
        const double periodMs = std::chrono::duration<double, std::milli>(pacer.GetPeriod()).count();
        EXPECT_NEAR(periodMs, row.periodMs, 1e-3);
    }
}

TEST(FramePacer, AFastFrameWaitsForTheRestOfItsPeriodALateOneStartsAtOnce)
{
    FramePacer pacer(50); // 20 ms
    const FramePacer::Clock::time_point start{};
    EXPECT_EQ(pacer.NextStart(start, start + 5ms), start + 20ms) << "drawn in 5 ms: waits 15 more";
    // The frame is 10 ms late, yet the planned start is returned, so later frames still count from
    // 20 ms. At 75 ms the plan is dropped and counting restarts from now.
    EXPECT_EQ(pacer.NextStart(start, start + 30ms), start + 20ms) << "a little late: keeps the rhythm";
    EXPECT_EQ(pacer.NextStart(start, start + 75ms), start + 75ms) << "far behind: no burst to catch up";
}

TEST(ScreenshotFile, TwoShotsInTheSameMillisecondGetTwoNames)
{
    test::TempFolder folder;
    const auto when = std::chrono::system_clock::now();
    const std::filesystem::path first = NextScreenshotFile(folder.Path(), when);
    // The name is taken by creating the file; only then is the next one asked for.
    std::ofstream(first) << "png";
    const std::filesystem::path second = NextScreenshotFile(folder.Path(), when);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), folder.Path());
    EXPECT_TRUE(first.filename().string().starts_with("shiftframe-"));
    EXPECT_EQ(second.extension(), ".png");
    std::ofstream(second) << "png";
    EXPECT_NE(NextScreenshotFile(folder.Path(), when), second);
}

} // namespace
} // namespace sf::app
