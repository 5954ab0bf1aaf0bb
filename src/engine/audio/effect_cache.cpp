/*
 * Looks for an effect in the mixer, then on disk, and runs its recipe only when both fail; a
 * freshly made effect is written to disk before its samples are moved into the mixer.
 */
#include "engine/audio/effect_cache.h"

#include "engine/audio/mixer.h"
#include "engine/audio/track_cache.h"
#include "engine/core/fnv_hash.h"
#include "engine/core/log.h"

#include <algorithm>
#include <string>
#include <utility>

namespace sf::audio
{
namespace
{

uint64_t KeyOf(std::string_view name)
{
    // The file name carries no version, so the key does: raising it makes files kept under the old
    // one fail the check.
    return core::Fnv1a().Text(name).Value(kEffectRecipesVersion).Get();
}

} // namespace

EffectCache::EffectCache(std::optional<std::filesystem::path> folder, core::FileSystem& fs)
    : m_folder(std::move(folder)), m_fs(fs)
{
}

std::filesystem::path EffectCache::FileOf(const std::filesystem::path& folder, std::string_view name)
{
    std::string file(name);
    std::replace_if(
        file.begin(), file.end(), [](char c) { return c == '/' || c == ' '; }, '-');
    return folder / "effects" / (file + ".clip");
}

ClipHandle EffectCache::Clip(Mixer& mixer, std::string_view name, SampleBuffer (*make)())
{
    if (ClipHandle found = mixer.FindClip(name))
    {
        return found;
    }
    if (!m_folder)
    {
        return mixer.AddClip(name, make());
    }
    const std::filesystem::path file = FileOf(*m_folder, name);
    const uint64_t key = KeyOf(name);
    Result<SampleBuffer> kept = ReadCachedTrack(file, key);
    if (kept)
    {
        return mixer.AddClip(name, std::move(kept.Value()));
    }
    // A missing file is the normal first run and stays silent; other errors warn, and both go on
    // to make the effect.
    if (kept.GetError().code != ErrorCode::NotFound)
    {
        Log(LogLevel::Warning, "audio.effect-cache-damaged", "{}; making it again", kept.GetError().message);
    }
    SampleBuffer made = make();
    if (m_writable)
    {
        if (Status written = WriteCachedTrack(m_fs, file, key, made); !written)
        {
            Log(LogLevel::Warning, "audio.effect-cache-unwritable",
                "synthesised effects are not kept on disk ({}); they are made again at the next start",
                written.GetError().message);
            // One failed write ends writing for this cache's lifetime, so the warning is not
            // repeated; reading is still tried.
            m_writable = false;
        }
    }
    return mixer.AddClip(name, std::move(made));
}

} // namespace sf::audio
