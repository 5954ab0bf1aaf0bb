/*
 * Turns SIGINT and SIGTERM into a flag to ask and a pipe to wait on. The byte is not read here, so
 * waits keep returning at once after the first signal.
 */
#include "app/quit_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace sf::app
{
namespace
{

std::atomic<bool> s_signalled{false};
int s_wakePipe[2] = {-1, -1};

void OnSignal(int)
{
    // The write may change errno, which the interrupted code might be about to read.
    const int savedErrno = errno;
    s_signalled.store(true);
    if (s_wakePipe[1] >= 0)
    {
        const char byte = 1;
        (void)!::write(s_wakePipe[1], &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

void InstallQuitSignals()
{
    if (s_wakePipe[0] < 0 && ::pipe2(s_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        s_wakePipe[0] = s_wakePipe[1] = -1; // the flag alone still ends the loops between frames
    }
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

bool QuitSignalled()
{
    return s_signalled.load();
}

int QuitSignalDescriptor()
{
    return s_wakePipe[0];
}

bool WaitForQuitSignal(std::chrono::milliseconds timeout)
{
    if (QuitSignalled())
    {
        return true;
    }
    // Without a pipe the descriptor is -1, which poll ignores: it then just sleeps until the
    // timeout or an interrupting signal.
    pollfd wake{.fd = s_wakePipe[0], .events = POLLIN, .revents = 0};
    (void)::poll(&wake, 1, static_cast<int>(timeout.count()));
    return QuitSignalled();
}

} // namespace sf::app
