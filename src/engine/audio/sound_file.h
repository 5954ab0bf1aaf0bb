#pragma once
// Reading sound files into SampleBuffers (WAV in any format SDL reads, Ogg Vorbis) and writing 16-bit PCM WAV files.
// These are I/O boundaries: they return Result and log one line naming the file and the reason on failure.
// No audio device is needed. Main thread or loader threads; no shared state.

#include "engine/audio/sample_buffer.h"
#include "engine/core/result.h"

#include <string_view>

namespace sf::audio
{

/// Reads a WAV or Ogg Vorbis file (told apart by its first bytes, not its name) into float samples, keeping its
/// sample rate and channel count (files with more than two channels are mixed down to stereo).
/// Fails with NotFound for a missing file, ParseError for a file that is neither format or is damaged, IoError when
/// it cannot be read; the message names the path and the reason.
[[nodiscard]] Result<SampleBuffer> LoadSoundFile(std::string_view path);

/// Writes the buffer as a 16-bit PCM WAV file (samples are clamped to [-1, 1]). Fails with IoError naming the path
/// and the system's reason; a partly written file is removed.
[[nodiscard]] Status SaveWav(std::string_view path, const SampleBuffer& buffer);

} // namespace sf::audio
