/*
 * Hands out buffered lines one at a time and waits for more bytes only when no complete line is
 * left. The wait covers the input and the quit signal's descriptor together, so either can wake
 * it. End of input is remembered in m_ended.
 */
#include "app/automation/input_lines.h"

#include "app/quit_signals.h"

#include <array>
#include <cerrno>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace sf::app
{

std::optional<std::string> InputLines::Next()
{
    for (;;)
    {
        const size_t newline = m_buffer.find('\n');
        if (newline != std::string::npos)
        {
            std::string line = m_buffer.substr(0, newline);
            m_buffer.erase(0, newline + 1);
            return line;
        }
        if (m_ended)
        {
            if (m_buffer.empty())
            {
                return std::nullopt;
            }
            // Input "ab\ncd" yields "ab", then "cd" here; the exchange empties the buffer, so the
            // following call returns nothing.
            return std::exchange(m_buffer, std::string());
        }
        std::array<pollfd, 2> waits{{{.fd = m_descriptor, .events = POLLIN, .revents = 0},
                                     {.fd = QuitSignalDescriptor(), .events = POLLIN, .revents = 0}}};
        const int ready = QuitSignalled() ? 0 : ::poll(waits.data(), waits.size(), -1);
        // Asked again because the signal may have arrived during the poll, which has no timeout.
        if (QuitSignalled())
        {
            return std::nullopt;
        }
        if (ready < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            m_ended = true;
            continue;
        }
        std::array<char, 65536> chunk;
        const ssize_t got = ::read(m_descriptor, chunk.data(), chunk.size());
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
        {
            continue;
        }
        // Zero is the end of the input and a negative count a lasting error; both loop back so
        // that buffered text is still delivered.
        if (got <= 0)
        {
            m_ended = true;
            continue;
        }
        m_buffer.append(chunk.data(), static_cast<size_t>(got));
    }
}

} // namespace sf::app
