/*
 * Swaps in a sink that stores log lines and puts the earlier one back at the end, so nested
 * captures must end in reverse order of creation.
 */
#include "support/log_capture.h"

#include <algorithm>

namespace sf::test
{

LogCapture::LogCapture()
{
    m_previous = SetLogSink(
        [this](const LogRecord& record) {
            // Copied into strings of its own, so a line outlives the record.
            m_lines.push_back({record.level, std::string(record.id), std::string(record.message)});
        });
}

LogCapture::~LogCapture()
{
    SetLogSink(std::move(m_previous));
}

int LogCapture::Count(std::string_view id) const
{
    return static_cast<int>(
        std::count_if(m_lines.begin(), m_lines.end(), [&](const CapturedLog& l) { return l.id == id; }));
}

} // namespace sf::test
