#pragma once
// Records log lines for the lifetime of the object so tests can check message ids.

#include "engine/core/log.h"

#include <string>
#include <vector>

namespace sf::test
{

/// One captured line.
struct CapturedLog
{
    LogLevel level;
    std::string id;
    std::string message;
};

/// Replaces the log sink while alive; restores the previous sink on destruction.
class LogCapture
{
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Lines logged so far.
    const std::vector<CapturedLog>& Lines() const { return m_lines; }
    /// How many lines carried this id.
    int Count(std::string_view id) const;

  private:
    std::vector<CapturedLog> m_lines;
    LogSink m_previous;
};

} // namespace sf::test
