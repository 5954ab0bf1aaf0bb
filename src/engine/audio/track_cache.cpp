/*
 * Keeps rendered music on disk so that an unchanged sequence with unchanged settings need not be
 * rendered again. TrackCache::Render hashes everything the cache treats as shaping the sound into
 * a key, which goes into both the file name and the file's header. A file is used only if its
 * header, length and checksum all agree; otherwise the sequence is rendered and the result written
 * back. Cache trouble is reported through the notes list, so the error Render returns can only
 * come from rendering itself.
 */
#include "engine/audio/track_cache.h"

#include "engine/core/cache_folder.h"
#include "engine/core/file_system.h"
#include "engine/core/fnv_hash.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <span>
#include <string>

namespace sf::audio
{
namespace
{

constexpr std::array<char, 8> kMagic{'S', 'F', 'T', 'R', 'A', 'C', 'K', '\0'};
// 2: the checksum runs over whole samples.
constexpr uint32_t kFormatVersion = 2;
// Ten minutes of stereo at 48 kHz: far more than any track, far less than a damaged size field could claim.
constexpr uint64_t kMaxSamples = uint64_t{2} * 48000 * 600;

// This struct is copied to and from disk as raw memory, so its field order, sizes and byte order
// are the file format. A change to any of them needs a new kFormatVersion, or old files would be
// misread.
struct Header
{
    std::array<char, 8> magic = kMagic;
    uint32_t formatVersion = kFormatVersion;
    int32_t sampleRate = 0;
    int32_t channels = 0;
    // Fills the four bytes before `key`, which then starts at offset 24 without hidden padding.
    uint32_t reserved = 0;
    uint64_t key = 0;
    uint64_t sampleCount = 0;
    uint64_t checksum = 0;
};

// FNV-1a over the samples' bits, a sample at a time: a byte at a time took longer than reading the file.
uint64_t Checksum(const std::vector<float>& samples)
{
    uint64_t hash = core::Fnv1a().Get();
    for (const float sample : samples)
    {
        hash = (hash ^ std::bit_cast<uint32_t>(sample)) * 0x100000001b3ULL;
    }
    return hash;
}

// The code differs from NotFound, which is how Render tells a bad file from one that could not be
// opened. `fault` finishes the sentence begun by the file name.
Error Damaged(const std::filesystem::path& file, std::string_view fault)
{
    return Error{ErrorCode::InvalidInput, fmt::format("cached track {} {}", file.string(), fault)};
}

} // namespace

uint64_t TrackCacheKey(const Sequence& sequence, const SequenceRenderDesc& desc, const std::filesystem::path& soundFont)
{
    core::Fnv1a hash;
    // The renderer's version is part of the key, so raising it makes files from older renderers go
    // unmatched.
    hash.Value(kSequenceRendererVersion).Value(desc.sampleRate).Value(desc.gain).Value(desc.tailSeconds);
    std::error_code error;
    const auto size = std::filesystem::file_size(soundFont, error);
    const auto modified = std::filesystem::last_write_time(soundFont, error).time_since_epoch().count();
    // Path, size and modification time stand in for the sound font's contents, so replacing the
    // font changes the key without the whole file being read.
    hash.Text(soundFont.string()).Value(error ? 0 : size).Value(error ? 0 : modified);
    hash.Text(sequence.name).Value(sequence.tempo).Value(sequence.lengthBeats).Value(sequence.loop);
    for (const SequencePart& part : sequence.parts)
    {
        hash.Value(part.program).Value(part.percussion).Value(part.volume).Value(part.pan).Value(part.reverb);
        // Hashing the count before the notes marks where each part's list ends.
        hash.Value(part.notes.size());
        for (const SequenceNote& note : part.notes)
        {
            hash.Value(note.beat).Value(note.beats).Value(note.key).Value(note.velocity);
        }
    }
    return hash.Get();
}

std::filesystem::path TrackCacheFile(const std::filesystem::path& folder, const Sequence& sequence, uint64_t key)
{
    std::string name(sequence.name);
    // A slash in the name would point into a subfolder. "boss/intro" with key 42 becomes
    // boss-intro-000000000000002a.track; the key hashes the unchanged name, so "boss-intro" still
    // gets its own key.
    std::replace(name.begin(), name.end(), '/', '-');
    return folder / fmt::format("{}-{:016x}.track", name, key);
}

Result<SampleBuffer> ReadCachedTrack(const std::filesystem::path& file, uint64_t key)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        // Any failure to open the file ends up here, not only a missing one.
        return Error{ErrorCode::NotFound, fmt::format("no cached track {}", file.string())};
    }
    Header header;
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header))
    {
        return Damaged(file, "is shorter than its header");
    }
    if (header.magic != kMagic || header.formatVersion != kFormatVersion)
    {
        return Damaged(file, "is not a track of this version");
    }
    if (header.key != key)
    {
        return Damaged(file, "holds another track");
    }
    // These limits come before the resize, so a damaged count cannot ask for more than 57600000
    // samples, about 230 MB. The channel count is settled before it is used as a divisor.
    if (header.sampleRate < 8000 || header.sampleRate > 192000 || (header.channels != 1 && header.channels != 2) ||
        header.sampleCount == 0 || header.sampleCount > kMaxSamples ||
        header.sampleCount % static_cast<uint64_t>(header.channels) != 0)
    {
        return Damaged(file, "has impossible sizes");
    }
    SampleBuffer buffer{.sampleRate = header.sampleRate, .channels = header.channels, .samples = {}};
    buffer.samples.resize(header.sampleCount);
    const auto bytes = static_cast<std::streamsize>(header.sampleCount * sizeof(float));
    // The peek rejects a file with bytes left over, so the length must match the header exactly,
    // neither shorter nor longer.
    if (!in.read(reinterpret_cast<char*>(buffer.samples.data()), bytes) ||
        in.peek() != std::ifstream::traits_type::eof())
    {
        return Damaged(file, "does not hold the samples its header gives");
    }
    if (Checksum(buffer.samples) != header.checksum)
    {
        return Damaged(file, "fails its checksum");
    }
    return buffer;
}

Status WriteCachedTrack(core::FileSystem& fs, const std::filesystem::path& file, uint64_t key,
                        const SampleBuffer& buffer)
{
    const Header header{.sampleRate = buffer.sampleRate,
                        .channels = buffer.channels,
                        .key = key,
                        .sampleCount = buffer.samples.size(),
                        .checksum = Checksum(buffer.samples)};
    // Header and samples are joined in one block because WriteCacheFile takes the whole content in
    // a single call.
    std::string bytes(sizeof header + buffer.samples.size() * sizeof(float), '\0');
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, buffer.samples.data(), buffer.samples.size() * sizeof(float));
    return core::WriteCacheFile(fs, file, bytes);
}

TrackCache::TrackCache(std::optional<std::filesystem::path> folder, core::FileSystem& fs, SequenceRenderDesc desc)
    : m_folder(std::move(folder)), m_fs(fs), m_desc(std::move(desc))
{
    // This reads the member, since the parameter has already been moved from. The search may leave
    // the path empty, and Render then bypasses the cache.
    if (m_desc.soundFont.empty())
    {
        m_desc.soundFont = FindSoundFont();
    }
}

Result<SampleBuffer> TrackCache::Render(const Sequence& sequence, std::vector<TrackCacheNote>& notes)
{
    if (!m_folder || m_desc.soundFont.empty())
    {
        return RenderSequence(sequence, m_desc);
    }
    const uint64_t key = TrackCacheKey(sequence, m_desc, m_desc.soundFont);
    const std::filesystem::path file = TrackCacheFile(*m_folder, sequence, key);
    Result<SampleBuffer> cached = ReadCachedTrack(file, key);
    if (cached)
    {
        return cached;
    }
    // A file that is not there is the normal case for a new or changed track, so it leaves no
    // note.
    if (cached.GetError().code != ErrorCode::NotFound)
    {
        notes.push_back(
            {"audio.music-cache-damaged", fmt::format("{}; rendering it again", cached.GetError().message)});
    }
    Result<SampleBuffer> rendered = RenderSequence(sequence, m_desc);
    // A failed render is never stored, and a failed write still returns the rendered sound.
    if (rendered && m_writable)
    {
        if (Status written = WriteCachedTrack(m_fs, file, key, rendered.Value()); !written)
        {
            notes.push_back(
                {"audio.music-cache-unwritable",
                 fmt::format("rendered music is not kept on disk ({}); it is rendered again at the next start",
                             written.GetError().message)});
            // One failed write ends all further attempts by this object, so the caller gets one
            // note rather than one for each track. Reading goes on as before.
            m_writable = false;
        }
    }
    return rendered;
}

} // namespace sf::audio
