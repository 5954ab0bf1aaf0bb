#include "app/frame_pacer.h"

#include <thread>

namespace sf::app
{

FramePacer::FramePacer(int refreshHz)
{
    SetRate(refreshHz);
}

void FramePacer::SetRate(int refreshHz)
{
    m_period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / static_cast<double>(refreshHz > 0 ? refreshHz : kFallbackHz)));
}

FramePacer::Clock::time_point FramePacer::NextStart(Clock::time_point frameStart, Clock::time_point now)
{
    const Clock::time_point due = frameStart + m_period;
    // Behind by a whole frame or more: start now rather than running a burst of short frames.
    return due + m_period <= now ? now : due;
}

void FramePacer::Wait()
{
    const Clock::time_point now = Clock::now();
    if (!m_started)
    {
        m_started = true;
        m_frameStart = now;
        return;
    }
    m_frameStart = NextStart(m_frameStart, now);
    std::this_thread::sleep_until(m_frameStart);
}

} // namespace sf::app
