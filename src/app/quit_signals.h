#pragma once
// SIGINT and SIGTERM end the game the way quitting does: the handler only sets a flag and wakes whatever waits
// (the automation interface's read, the unfocused window's pause), and the main loop saves and exits after the
// frame. Main thread only, apart from the handler itself.

#include <chrono>

namespace sf::app
{

/// Installs the handlers. System calls they interrupt are not restarted, so no wait outlives a signal.
void InstallQuitSignals();

/// True once SIGINT or SIGTERM arrived.
[[nodiscard]] bool QuitSignalled();

/// A descriptor that becomes readable when a signal arrives, to wait on beside others with poll().
[[nodiscard]] int QuitSignalDescriptor();

/// Waits up to `timeout`; returns early, true, when a signal arrives (or arrived already).
bool WaitForQuitSignal(std::chrono::milliseconds timeout);

} // namespace sf::app
