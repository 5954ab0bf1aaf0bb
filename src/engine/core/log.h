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
    std::string_view id;      ///< Stable id, e.g. "prefs.write-failed"; empty for plain lines.
    std::string_view message; ///< The text, one line.
};

using LogSink = std::function<void(const LogRecord&)>;

/// Replaces the sink (standard error by default); returns the previous one so callers can restore it.
LogSink SetLogSink(LogSink sink);

/// Lines below this level are dropped (Info by default; Debug with --verbose).
void SetLogLevel(LogLevel minimum);

/// Longest value CutForLog keeps; longer ones are cut and their length given.
inline constexpr size_t kLogValueLimit = 120;

/// `value` as it may appear in a message: its first kLogValueLimit bytes (never half a UTF-8 character) followed
/// by "... (N bytes)" when it is longer. For file names, keys, addresses and other text that came from outside.
[[nodiscard]] std::string CutForLog(std::string_view value);

/// Makes `message` safe for one terminal line: control characters (newlines, escape, bell, NUL, and the C1
/// range) become \n, \t, \r or \xNN, so no input can start a second line or drive the terminal.
[[nodiscard]] std::string EscapeForLog(std::string_view message);

/// Sends one line to the sink, escaped with EscapeForLog.
void LogLine(LogLevel level, std::string_view id, std::string_view message);

/// Formats and logs one line with a stable id.
template <typename... Args>
void Log(LogLevel level, std::string_view id, fmt::format_string<Args...> format, Args&&... args)
{
    LogLine(level, id, fmt::format(format, std::forward<Args>(args)...));
}

} // namespace sf
