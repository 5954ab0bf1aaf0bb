/*
 * Drops log lines below a minimum level, escapes the rest and hands them to one replaceable sink.
 * The sink and the level are file-wide state without a lock. LogLine does not shorten text, so
 * callers run long outside values through CutForLog first.
 */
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
    std::fprintf(stderr, "shiftframe: %s: ", LevelName(record.level));
    std::fwrite(record.message.data(), 1, record.message.size(), stderr);
    std::fputc('\n', stderr);
}

LogSink s_logSink = WriteToStandardError;
LogLevel s_logLevel = LogLevel::Info;

} // namespace

std::string CutForLog(std::string_view value)
{
    if (value.size() <= kLogValueLimit)
    {
        return std::string(value);
    }
    size_t end = kLogValueLimit;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If bytes 119 and 120 hold one
    // character, value[120] is such a byte, so end drops to 119 and the character is left out
    // whole.
    while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0U) == 0x80U)
    {
        --end; // back to the start of the character the cut falls in
    }
    return fmt::format("{}... ({} bytes)", value.substr(0, end), value.size());
}

std::string EscapeForLog(std::string_view message)
{
    std::string out;
    out.reserve(message.size());
    for (size_t i = 0; i < message.size(); ++i)
    {
        const auto byte = static_cast<unsigned char>(message[i]);
        const bool c1 = byte == 0xC2 && i + 1 < message.size() && static_cast<unsigned char>(message[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(message[i + 1]) <= 0x9F;
        if (byte == '\n')
        {
            out += "\\n";
        }
        else if (byte == '\t')
        {
            out += "\\t";
        }
        else if (byte == '\r')
        {
            out += "\\r";
        }
        else if (byte < 0x20 || byte == 0x7F)
        {
            out += fmt::format("\\x{:02x}", byte);
        }
        else if (c1)
        {
            out += fmt::format("\\u{:04x}", static_cast<unsigned char>(message[++i]));
        }
        else
        {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

LogSink SetLogSink(LogSink sink)
{
    LogSink previous = std::move(s_logSink);
    // An empty sink brings back standard error, so LogLine can call s_logSink without a check.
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
    const std::string escaped = EscapeForLog(message);
    // The record only views `escaped`, which dies on return; a sink that keeps the text must copy
    // it.
    s_logSink(LogRecord{level, id, escaped});
}

} // namespace sf
