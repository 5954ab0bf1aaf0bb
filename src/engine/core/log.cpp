#include "engine/core/log.h"

#include <cstdio>

namespace sf
{
namespace
{

const char* LevelName(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void WriteToStandardError(const LogRecord& record)
{
    std::fprintf(stderr, "shiftframe: %s: %.*s\n", LevelName(record.level), static_cast<int>(record.message.size()),
                 record.message.data());
}

LogSink s_logSink = WriteToStandardError;
LogLevel s_logLevel = LogLevel::Info;

}  // namespace

LogSink SetLogSink(LogSink sink)
{
    LogSink previous = std::move(s_logSink);
    s_logSink = sink ? std::move(sink) : LogSink(WriteToStandardError);
    return previous;
}

void SetLogLevel(LogLevel minimum)
{
    s_logLevel = minimum;
}

void LogLine(LogLevel level, std::string_view id, std::string_view message)
{
    if (level < s_logLevel)
    {
        return;
    }
    s_logSink(LogRecord{level, id, message});
}

}  // namespace sf
