#pragma once
// The file name of the next F12 screenshot: "shiftframe-YYYYMMDD-HHMMSS-mmm.png" in local time, with "-2", "-3", ...
// added when that name is taken, so no shot ever overwrites another. Main thread only.

#include <chrono>
#include <filesystem>

namespace sf::app
{

/// A path in `folder` that no file has yet, named after `when`.
std::filesystem::path NextScreenshotFile(const std::filesystem::path& folder,
                                         std::chrono::system_clock::time_point when);

} // namespace sf::app
