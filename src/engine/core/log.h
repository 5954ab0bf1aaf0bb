#pragma once
// Logging to standard error through one replaceable sink. Messages that tests recognise carry a
// stable id ("prefs.corrupt"), so tests check the id, not the wording. Main thread only.

#include <fmt/core.h>

#include <functional>
#include <string>
#include <string_view>

namespace sf
{

/// How serious a log line is.
enum class LogLevel
{
    Debug,
    Info,
    Warning,
    Error,
};

/// One logged line as the sink receives it.
struct LogRecord
{
    LogLevel level = LogLevel::Info;
    std::string_view id;       ///< Stable id, e.g. "prefs.write-failed"; empty for plain lines.
    std::string_view message;  ///< The text, one line.
};

using LogSink = std::function<void(const LogRecord&)>;

/// Replaces the sink (standard error by default); returns the previous one so callers can restore it.
LogSink SetLogSink(LogSink sink);

/// Lines below this level are dropped (Info by default; Debug with --verbose).
void SetLogLevel(LogLevel minimum);

/// Sends one line to the sink.
void LogLine(LogLevel level, std::string_view id, std::string_view message);

/// Formats and logs one line with a stable id.
template <typename... Args>
void Log(LogLevel level, std::string_view id, fmt::format_string<Args...> format, Args&&... args)
{
    LogLine(level, id, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace sf
