/*
 * Keeps linked shader programs as files and checks each one before handing it back. Find derives a
 * key from the driver and the sources, reads the file of that name and returns its binary, or
 * nothing when the caller has to compile. The caller then passes the new binary to Store, which
 * writes to the same path, and reports a binary the driver would not take through Refused. An
 * empty m_folder is the single off switch that Find and Store test first.
 */
#include "engine/render/program_cache.h"

#include "engine/core/cache_folder.h"
#include "engine/core/fnv_hash.h"
#include "engine/core/log.h"

#include <fmt/format.h>

#include <array>
#include <cstring>
#include <fstream>
#include <span>

namespace sf::render
{
namespace
{

constexpr std::array<char, 8> kMagic{'S', 'F', 'P', 'R', 'O', 'G', 'R', 'M'};
constexpr uint32_t kFormatVersion = 1;
// Far more than any driver's binary of our programs, far less than a damaged size field could claim.
constexpr uint64_t kMaxBinaryBytes = uint64_t{64} * 1024 * 1024;

// Written and read as raw memory, 40 bytes without padding in the machine's own byte order. A
// change to the fields needs a new kFormatVersion, or older files would be misread.
struct Header
{
    std::array<char, 8> magic = kMagic;
    uint32_t formatVersion = kFormatVersion;
    uint32_t binaryFormat = 0;
    uint64_t key = 0;
    uint64_t byteCount = 0;
    uint64_t checksum = 0;
};

uint64_t Checksum(std::string_view bytes)
{
    return core::Fnv1a().Bytes(std::as_bytes(std::span(bytes.data(), bytes.size()))).Get();
}

/// Why a kept file cannot be used; empty when it can.
std::string ReadBinary(const std::filesystem::path& file, uint64_t key, std::optional<ProgramBinary>* outBinary)
{
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened is an ordinary miss: no fault is returned and outBinary stays
    // unset.
    if (!in)
    {
        return {};
    }
    Header header;
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header))
    {
        return "is shorter than its header";
    }
    if (header.magic != kMagic || header.formatVersion != kFormatVersion)
    {
        return "is not a program of this version";
    }
    // The file name already carries the key, so this catches a file that was renamed or copied.
    if (header.key != key)
    {
        return "holds another program or another driver's";
    }
    // Checked before the buffer is allocated, so a damaged size cannot ask for a huge amount of
    // memory.
    if (header.byteCount == 0 || header.byteCount > kMaxBinaryBytes)
    {
        return "has an impossible size";
    }
    ProgramBinary binary{.format = header.binaryFormat, .bytes = std::string(header.byteCount, '\0')};
    // The peek also refuses trailing bytes: with a byteCount of 100, a file holding 101 bytes
    // after the header fails.
    if (!in.read(binary.bytes.data(), static_cast<std::streamsize>(header.byteCount)) ||
        in.peek() != std::ifstream::traits_type::eof())
    {
        return "does not hold the bytes its header gives";
    }
    // The checksum covers the program bytes, not the header. The caller's binary is set only once
    // this last check has passed.
    if (Checksum(binary.bytes) != header.checksum)
    {
        return "fails its checksum";
    }
    *outBinary = std::move(binary);
    return {};
}

} // namespace

ProgramCache::ProgramCache(std::optional<std::filesystem::path> folder, core::FileSystem& fs, ProgramDriver driver)
    : m_folder(std::move(folder)), m_fs(fs), m_driver(std::move(driver))
{
    // Dropping the folder turns the cache off; without a folder to begin with, nothing is logged.
    if (m_folder && m_driver.binaryFormats <= 0)
    {
        Log(LogLevel::Info, kLogProgramCacheOff,
            "shader programs are compiled at every start: the GL driver ({}) offers no program binary formats",
            m_driver.renderer);
        m_folder.reset();
    }
}

std::string ProgramCache::DriverText() const
{
    // The line breaks keep the fields apart, so "A" and "BC" do not give the same text as "AB" and
    // "C".
    return fmt::format("{}\n{}\n{}", m_driver.vendor, m_driver.renderer, m_driver.version);
}

uint64_t ProgramCache::Key(const ProgramSources& sources) const
{
    // A changed driver version or an edited shader gives another key, so the old file is simply
    // not looked up.
    return core::Fnv1a().Text(DriverText()).Text(sources.vertex).Text(sources.fragment).Get();
}

std::filesystem::path ProgramCache::FileOf(uint64_t key) const
{
    // Padded to 16 hex digits: key 0x2a becomes 000000000000002a.program.
    return m_folder ? *m_folder / fmt::format("{:016x}.program", key) : std::filesystem::path();
}

std::optional<ProgramBinary> ProgramCache::Find(std::string_view name, const ProgramSources& sources)
{
    if (!m_folder)
    {
        return std::nullopt;
    }
    const uint64_t key = Key(sources);
    const std::filesystem::path file = FileOf(key);
    std::optional<ProgramBinary> binary;
    // No fault can still mean no binary, when no file was there; that counts as neither loaded nor
    // rejected.
    if (const std::string fault = ReadBinary(file, key, &binary); !fault.empty())
    {
        ++m_stats.rejected;
        Log(LogLevel::Warning, kLogProgramCacheDamaged, "kept shader program '{}' {} {}: building it again", name,
            file.string(), fault);
        return std::nullopt;
    }
    m_stats.loaded += binary ? 1 : 0;
    return binary;
}

// Only counts and logs; the file stays until Store replaces it under the same key.
void ProgramCache::Refused(std::string_view name, const ProgramSources& sources)
{
    ++m_stats.rejected;
    Log(LogLevel::Warning, kLogProgramCacheDamaged,
        "the GL driver refused the kept shader program '{}' {}: building it again", name,
        FileOf(Key(sources)).string());
}

void ProgramCache::Store(const ProgramSources& sources, const ProgramBinary& binary)
{
    // An empty binary is not written, since ReadBinary rejects a byteCount of 0.
    if (!m_folder || binary.bytes.empty())
    {
        return;
    }
    const uint64_t key = Key(sources);
    const Header header{.binaryFormat = binary.format,
                        .key = key,
                        .byteCount = binary.bytes.size(),
                        .checksum = Checksum(binary.bytes)};
    // Header and program are joined in one buffer so that a single write covers both.
    std::string bytes(sizeof header + binary.bytes.size(), '\0');
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, binary.bytes.data(), binary.bytes.size());
    if (Status written = core::WriteCacheFile(m_fs, FileOf(key), bytes); !written)
    {
        Log(LogLevel::Warning, kLogProgramCacheUnwritable,
            "shader programs are not kept: {}; they are compiled at every start", written.GetError().message);
        // After one failed write, later calls to Find and Store return at their first test, so the
        // warning is not repeated.
        m_folder.reset();
        return;
    }
    ++m_stats.stored;
}

} // namespace sf::render
