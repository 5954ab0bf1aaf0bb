#pragma once
// Sequences: timed steps written as C++20 coroutines and owned by a script.
//
//   sf::core::Sequence Blink() { Show(); co_await wait(0.5f); Hide(); }
//   StartSequence(Blink());
//
// wait() counts game time (it stands still at time scale 0), wait_real() real time, next_frame()
// resumes in the next frame, until() each frame until its predicate holds. A sequence ends with its
// script's object (destruction or deactivation), its scene, or StopSequence.

#include <coroutine>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>

namespace sf::core
{

/// What a suspended sequence waits for.
struct WaitRequest
{
    enum class Kind : uint8_t
    {
        NextFrame,
        GameTime,
        RealTime,
        Until,
    };
    Kind kind = Kind::NextFrame;
    float seconds = 0.0f;
    std::function<bool()> predicate;
};

/// The coroutine type of a sequence; only Script::StartSequence runs one.
class [[nodiscard]] Sequence
{
  public:
    struct promise_type
    {
        WaitRequest request;

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::abort(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    Sequence& operator=(Sequence&&) = delete;
    Sequence(const Sequence&) = delete;
    ~Sequence()
    {
        if (m_handle)
        {
            m_handle.destroy();
        }
    }

    /// Hands the coroutine to the scheduler.
    Handle Release() { return std::exchange(m_handle, nullptr); }

  private:
    explicit Sequence(Handle handle) : m_handle(handle) {}
    Handle m_handle;
};

namespace detail
{
struct WaitAwaiter
{
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) { handle.promise().request = std::move(request); }
    void await_resume() const noexcept {}
};
} // namespace detail

/// Waits `seconds` of game time (0: the next frame).
inline detail::WaitAwaiter wait(float seconds)
{
    return {{WaitRequest::Kind::GameTime, seconds, {}}};
}
/// Waits `seconds` of real time, also while the game is paused.
inline detail::WaitAwaiter wait_real(float seconds)
{
    return {{WaitRequest::Kind::RealTime, seconds, {}}};
}
/// Resumes in the next frame.
inline detail::WaitAwaiter next_frame()
{
    return {{WaitRequest::Kind::NextFrame, 0.0f, {}}};
}
/// Resumes in the first frame (from the next on) in which the predicate holds.
inline detail::WaitAwaiter until(std::function<bool()> predicate)
{
    return {{WaitRequest::Kind::Until, 0.0f, std::move(predicate)}};
}

/// Names a running sequence so it can be stopped; 0 is none.
struct SequenceHandle
{
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

} // namespace sf::core
