#pragma once
// FramePacer: keeps a windowed game from drawing faster than the display shows, when vsync is off or missing
// (a driver that ignores the swap interval, a compositor that does not block). It waits until one frame period
// after the previous frame; with working vsync the swap has waited already and it adds nothing. A frame that ran
// late is not made up for by rushing the next ones. Main thread only.

#include <chrono>

namespace sf::app
{

/// Paces frames to a rate.
class FramePacer
{
  public:
    using Clock = std::chrono::steady_clock;

    /// The rate used when the display does not say its refresh rate.
    static constexpr int kFallbackHz = 60;

    /// `refreshHz` is the display's rate (0 or less: unknown, kFallbackHz is used).
    explicit FramePacer(int refreshHz);
    /// Paces to another rate from the next frame on (the player changed the frame rate limit).
    void SetRate(int refreshHz);

    /// When the frame that starts after `frameStart` may begin; `frameStart` is when this frame began.
    Clock::time_point NextStart(Clock::time_point frameStart, Clock::time_point now);
    /// Sleeps until NextStart.
    void Wait();

    Clock::duration GetPeriod() const { return m_period; }

  private:
    Clock::duration m_period{};
    Clock::time_point m_frameStart{};
    bool m_started = false;
};

} // namespace sf::app
