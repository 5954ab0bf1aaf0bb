/*
 * Reads WAV and Ogg Vorbis files into float SampleBuffers and writes SampleBuffers as 16-bit PCM
 * WAV. LoadSoundFile picks the decoder from the first four bytes, not from the file extension.
 * Both decoders keep the file's sample rate and deliver at most two channels. Failures go through
 * Fail, which logs the error and returns it, so callers need not log it again.
 */
#include "engine/audio/sound_file.h"

#include "engine/core/log.h"

#include <SDL.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace sf::audio
{
namespace
{

// SampleBuffer holds mono or stereo only, so files with more channels are reduced to two.
constexpr int kMaxChannels = 2;

// The operation is part of the message and also picks the log event: exactly "write" logs a failed
// save, anything else a failed load.
Error Fail(ErrorCode code, std::string_view operation, std::string_view path, std::string_view reason)
{
    Error error{code, fmt::format("cannot {} sound file '{}': {}", operation, path, reason)};
    LogLine(LogLevel::Error, operation == "write" ? "audio.save-failed" : "audio.load-failed", error.message);
    return error;
}

const char* VorbisReason(int code)
{
    switch (code)
    {
    case VORBIS_outofmem:
        return "out of memory";
    case VORBIS_unexpected_eof:
        return "the file ends early";
    case VORBIS_invalid_setup:
    case VORBIS_invalid_stream:
    case VORBIS_missing_capture_pattern:
    case VORBIS_invalid_stream_structure_version:
    case VORBIS_invalid_first_page:
    case VORBIS_bad_packet_type:
    case VORBIS_incorrect_stream_serial_number:
        return "the Ogg Vorbis stream is damaged";
    case VORBIS_ogg_skeleton_not_supported:
        return "Ogg skeleton streams are not supported";
    default:
        return "not a readable Ogg Vorbis stream";
    }
}

Result<SampleBuffer> LoadVorbis(const std::string& path)
{
    int code = VORBIS__no_error;
    stb_vorbis* raw = stb_vorbis_open_filename(path.c_str(), &code, nullptr);
    if (raw == nullptr)
    {
        return Fail(ErrorCode::ParseError, "read", path, VorbisReason(code));
    }
    // Closes the decoder on every return below, including the damaged stream case.
    const std::unique_ptr<stb_vorbis, decltype(&stb_vorbis_close)> vorbis(raw, &stb_vorbis_close);
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    SampleBuffer buffer;
    buffer.sampleRate = static_cast<int>(info.sample_rate);
    buffer.channels = std::min(info.channels, kMaxChannels);
    // This length counts samples per channel, which is frames. The decode call below takes the
    // total number of floats instead, yet returns frames again, so its result is compared with
    // this value.
    const std::size_t frames = stb_vorbis_stream_length_in_samples(vorbis.get());
    buffer.samples.resize(frames * static_cast<std::size_t>(buffer.channels));
    const int read = stb_vorbis_get_samples_float_interleaved(vorbis.get(), buffer.channels, buffer.samples.data(),
                                                              static_cast<int>(buffer.samples.size()));
    // A shorter decode than the stream announced is an error, rather than a clip that ends in
    // silence.
    if (static_cast<std::size_t>(read) != frames)
    {
        return Fail(ErrorCode::ParseError, "read", path,
                    fmt::format("decoded {} of {} frames; the stream is damaged", read, frames));
    }
    return buffer;
}

Result<SampleBuffer> LoadWav(const std::string& path)
{
    SDL_AudioSpec wavFormat{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &wavFormat, &data, &length) == nullptr)
    {
        return Fail(ErrorCode::ParseError, "read", path, SDL_GetError());
    }
    // SDL allocated the data, so SDL has to free it, whichever return is taken.
    const std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(data, &SDL_FreeWAV);
    const int channels = std::min<int>(wavFormat.channels, kMaxChannels);
    SDL_AudioCVT convert{};
    // Source and target rate are the same, so only the sample format and the channel count change.
    if (SDL_BuildAudioCVT(&convert, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS,
                          static_cast<Uint8>(channels), wavFormat.freq) < 0)
    {
        return Fail(ErrorCode::ParseError, "read", path, SDL_GetError());
    }
    // SDL converts in place and may need up to len_mult times the input size while doing so.
    std::vector<Uint8> bytes(static_cast<std::size_t>(length) *
                             static_cast<std::size_t>(std::max(convert.len_mult, 1)));
    // The conversion needs a larger buffer than SDL_LoadWAV returned, so it works on a copy. For
    // example, 1000 bytes of 16-bit mono grow to 2000 bytes, or 500 floats.
    std::memcpy(bytes.data(), data, length);
    convert.buf = bytes.data();
    convert.len = static_cast<int>(length);
    if (convert.needed != 0 && SDL_ConvertAudio(&convert) != 0)
    {
        return Fail(ErrorCode::ParseError, "read", path, SDL_GetError());
    }
    // SDL sets len_cvt only when it converts; a file already in the wanted format keeps its
    // original length.
    const std::size_t converted = convert.needed != 0 ? static_cast<std::size_t>(convert.len_cvt) : length;
    SampleBuffer buffer;
    buffer.sampleRate = wavFormat.freq;
    buffer.channels = channels;
    // The division drops an incomplete sample at the end, and the copy below then takes whole
    // floats only.
    buffer.samples.resize(converted / sizeof(float));
    std::memcpy(buffer.samples.data(), bytes.data(), buffer.samples.size() * sizeof(float));
    return buffer;
}

// Writes the lowest bytes of value, least significant first, whatever the byte order of the
// machine: 44100 (0xAC44) in 4 bytes gives 44 AC 00 00. At most 4 bytes, the width of value.
void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
    {
        out.push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xffu));
    }
}

// The array type accepts only four-character literals, and their terminating zero is left out.
void PutTag(std::vector<uint8_t>& out, const char (&tag)[5])
{
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

Result<SampleBuffer> LoadSoundFile(std::string_view path)
{
    const std::string name(path);
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr)
    {
        // Copied at once, before a later call can change errno.
        const int reason = errno;
        return Fail(reason == ENOENT ? ErrorCode::NotFound : ErrorCode::IoError, "read", path, std::strerror(reason));
    }
    std::array<char, 4> magic{};
    const std::size_t got = std::fread(magic.data(), 1, magic.size(), file);
    // Closed here because the decoders open the file again by name.
    std::fclose(file);
    // A file shorter than four bytes matches neither signature and ends in the ParseError below.
    if (got == magic.size() && std::memcmp(magic.data(), "RIFF", 4) == 0)
    {
        return LoadWav(name);
    }
    if (got == magic.size() && std::memcmp(magic.data(), "OggS", 4) == 0)
    {
        return LoadVorbis(name);
    }
    return Fail(ErrorCode::ParseError, "read", path, "neither a WAV (RIFF) nor an Ogg Vorbis file");
}

Status SaveWav(std::string_view path, const SampleBuffer& buffer)
{
    // The whole file is built in memory first so that a failure can only come from the writes themselves.
    constexpr uint32_t kBytesPerSample = 2;
    const auto channels = static_cast<uint32_t>(buffer.channels);
    const auto dataBytes = static_cast<uint32_t>(buffer.samples.size()) * kBytesPerSample;
    std::vector<uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    // The RIFF size leaves out the tag and the size field themselves: the 44 header bytes less 8
    // are 36.
    PutLittleEndian(bytes, 36 + dataBytes, 4);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    // Size of the format fields that follow, up to the data tag.
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, 1, 2); // PCM
    PutLittleEndian(bytes, channels, 2);
    PutLittleEndian(bytes, static_cast<uint32_t>(buffer.sampleRate), 4);
    // Bytes per second, then bytes per frame: 176400 and 4 for stereo at 44100 Hz.
    PutLittleEndian(bytes, static_cast<uint32_t>(buffer.sampleRate) * channels * kBytesPerSample, 4);
    PutLittleEndian(bytes, channels * kBytesPerSample, 2);
    PutLittleEndian(bytes, 8 * kBytesPerSample, 2);
    PutTag(bytes, "data");
    PutLittleEndian(bytes, dataBytes, 4);
    // 0.5 becomes 16384, -1.0 becomes -32768 and 1.0 is clipped from 32768 to 32767.
    for (const float sample : buffer.samples)
    {
        // 32768 steps per unit, as readers divide by; full-scale positive clips to the largest code.
        const long code = std::clamp(std::lround(sample * 32768.0f), -32768L, 32767L);
        const auto value = static_cast<int16_t>(code);
        // The cast to unsigned keeps the two's complement bits, so -1 is stored as FF FF.
        PutLittleEndian(bytes, static_cast<uint16_t>(value), 2);
    }

    const std::string name(path);
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr)
    {
        return Fail(ErrorCode::IoError, "write", path, std::strerror(errno));
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved before fclose, which may overwrite errno.
    const int writeErrno = errno;
    // Closing flushes buffered data, so a full disk may show up only here.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        // Taken before std::remove, which can change errno as well; the partly written file is
        // then deleted.
        const int reason = written ? errno : writeErrno;
        std::remove(name.c_str());
        return Fail(ErrorCode::IoError, "write", path, std::strerror(reason));
    }
    return Ok{};
}

} // namespace sf::audio
