#pragma once
// The disk cache of rendered music: a track rendered once is kept as a file named by a hash of everything that
// shapes its samples (the notes, the render settings, the soundfont's path, size and modification time and the
// renderer's version), so a later run, or another test process, reads it instead of rendering it again. Files are
// written whole or not at all and checked on read (magic, version, key, sizes, checksum); a file that fails is
// ignored and rendered again. The free functions share no state and may run on any thread.

#include "engine/audio/sample_buffer.h"
#include "engine/audio/sequence.h"
#include "engine/audio/sequence_renderer.h"
#include "engine/core/data_paths.h"
#include "engine/core/result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sf::core
{
class FileSystem;
}

namespace sf::audio
{

/// The key of a sequence rendered with `desc` on the soundfont at `soundFont`: changes whenever the samples would.
[[nodiscard]] uint64_t TrackCacheKey(const Sequence& sequence, const SequenceRenderDesc& desc,
                                     const std::filesystem::path& soundFont);

/// The file of a track in `folder`: "<name>-<key>.track", the name's slashes turned into dashes.
[[nodiscard]] std::filesystem::path TrackCacheFile(const std::filesystem::path& folder, const Sequence& sequence,
                                                   uint64_t key);

/// The track kept in `file` under `key`. NotFound when there is none; InvalidInput, naming the file and the fault,
/// when it is damaged, truncated or holds another key.
[[nodiscard]] Result<SampleBuffer> ReadCachedTrack(const std::filesystem::path& file, uint64_t key);

/// Keeps `buffer` under `key` in `file`, creating its folder; the file is replaced whole or left as it was.
[[nodiscard]] Status WriteCachedTrack(core::FileSystem& fs, const std::filesystem::path& file, uint64_t key,
                                      const SampleBuffer& buffer);

/// A line for the log, handed back so that the thread that owns the log writes it.
struct TrackCacheNote
{
    std::string_view id;
    std::string message;
};

/// Renders sequences through the cache in one folder: a kept track is read, anything else is rendered and kept.
/// A damaged or mismatching file is noted in one line ("audio.music-cache-damaged") and replaced; a folder that
/// cannot be written is noted once ("audio.music-cache-unwritable") and then left alone, the music still
/// rendered. One thread at a time.
class TrackCache
{
  public:
    /// Without a folder every track is rendered.
    TrackCache(std::optional<std::filesystem::path> folder, core::FileSystem& fs, SequenceRenderDesc desc = {});

    /// The sequence's samples, as RenderSequence gives them; fails as it does. Adds what is to be logged to `notes`.
    [[nodiscard]] Result<SampleBuffer> Render(const Sequence& sequence, std::vector<TrackCacheNote>& notes);
    /// True while what Render gives is also kept on disk, so a caller may drop it and ask again later at the cost of
    /// a read: a folder and a soundfont are known, and no write has failed.
    bool KeepsTracks() const { return m_folder.has_value() && !m_desc.soundFont.empty() && m_writable; }

  private:
    std::optional<std::filesystem::path> m_folder;
    core::FileSystem& m_fs;
    SequenceRenderDesc m_desc;
    bool m_writable = true;
};

} // namespace sf::audio
