/*
 * Builds a PNG path from a time stamp and tries numbered variants until one is free; it only picks
 * the name and creates no file.
 */
#include "app/presentation/screenshot_file.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <ctime>

namespace sf::app
{

std::filesystem::path NextScreenshotFile(const std::filesystem::path& folder,
                                         std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    // The remainder is the part that whole seconds drop: 1700000000123 gives 123.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    const std::string stem = fmt::format("shiftframe-{:%Y%m%d-%H%M%S}-{:03d}", fmt::localtime(seconds), millis);
    std::filesystem::path file = folder / (stem + ".png");
    std::error_code error;
    // Numbering starts at 2 because the plain name counts as the first. With `error` passed, a
    // failed check returns false instead of throwing, which ends the loop.
    for (int copy = 2; std::filesystem::exists(file, error); ++copy)
    {
        file = folder / fmt::format("{}-{}.png", stem, copy);
    }
    return file;
}

} // namespace sf::app
