/*
 * Moves a mixer on by real time without a device: it either just advances the voices or, when
 * capturing, renders the output into a growing buffer that TakeCapture hands over.
 */
#include "engine/audio/audio_backend.h"

#include "engine/audio/mixer.h"

#include <cmath>
#include <span>

namespace sf::audio
{

void NullAudioBackend::Update(Mixer& mixer, float realDeltaTime)
{
    if (!m_capture)
    {
        mixer.Advance(realDeltaTime);
        return;
    }
    m_captured.sampleRate = mixer.GetSampleRate();
    // Only whole frames can be rendered, so the fraction is carried over: 1/64 s at 44100 Hz owes
    // 689.0625 frames, renders 689 and keeps 0.0625 for the next call.
    m_owedFrames += static_cast<double>(std::max(realDeltaTime, 0.0f)) * mixer.GetSampleRate();
    const double whole = std::floor(m_owedFrames);
    m_owedFrames -= whole;
    const std::size_t start = m_captured.samples.size();
    m_captured.samples.resize(start + 2 * static_cast<std::size_t>(whole));
    mixer.Render(std::span<float>(m_captured.samples).subspan(start));
}

SampleBuffer NullAudioBackend::TakeCapture()
{
    SampleBuffer taken = std::move(m_captured);
    m_captured = {.sampleRate = taken.sampleRate, .channels = 2, .samples = {}};
    return taken;
}

} // namespace sf::audio
