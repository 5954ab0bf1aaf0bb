#pragma once
// Loading a file that a store saved with WriteFileAtomically: the file itself, else its .bak, else defaults. A file
// that does not parse or validate is moved aside as "<file>.corrupt-<time>" and never overwritten. Main thread only.

#include "engine/core/result.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace sf::core
{
class FileSystem;
}

namespace sf::core::detail
{

/// Where a store's values came from.
enum class LoadSource
{
    File,     ///< The file itself.
    Backup,   ///< Its .bak, because the file was missing, damaged or unreadable.
    Defaults, ///< Neither loaded (a first start, or both were bad).
};

/// The log ids a store reports its load under.
struct StoredFileLogIds
{
    std::string_view corrupt;        ///< A file failed to parse or validate (error).
    std::string_view readFailed;     ///< A file exists but cannot be read (error).
    std::string_view restoredBackup; ///< The .bak was used (warning).
    std::string_view defaults;       ///< A damaged store was replaced by defaults (warning).
};

/// What LoadStoredFile found.
struct StoredFileLoad
{
    LoadSource source = LoadSource::Defaults;
    /// False when saving would destroy something the player may want back: a file that could not be read, or a
    /// damaged one that could not be moved aside. The store then plays on without saving.
    bool canSave = true;
};

/// Takes the text of a file and, when it is valid, makes it the store's contents; otherwise returns a ParseError
/// "<sourceName>:<line>:<column>: <reason>" and changes nothing.
using AcceptStoredText = std::function<Status(std::string_view text, std::string_view sourceName)>;

/// Saves a store's file with WriteFileAtomically and reports a failure once until a save succeeds again, so a
/// full disk does not flood the log while the game retries at every change.
class StoredFileSaver
{
  public:
    /// `failedId` (error) and `recoveredId` (info) are the log ids; `what` names the contents ("progress").
    StoredFileSaver(std::string_view failedId, std::string_view recoveredId, std::string_view what)
        : m_failedId(failedId), m_recoveredId(recoveredId), m_what(what)
    {
    }

    /// Replaces `path` by `bytes`; on failure the old file is kept and the error returned (and logged once).
    [[nodiscard]] Status Save(FileSystem& fs, const std::filesystem::path& path, std::string_view bytes);
    /// Reports a save that could not even start (logged once like a failed save) and returns `error`.
    [[nodiscard]] Status Refuse(const Error& error);
    /// True from a failed save until the next successful one (for a notice on screen).
    [[nodiscard]] bool IsFailing() const { return m_failureReported; }

  private:
    std::string_view m_failedId;
    std::string_view m_recoveredId;
    std::string_view m_what;
    bool m_failureReported = false;
};

/// Keeps a copy of `path` as "<path>.corrupt-<time>" (a hard link, else a copy) before it is saved over; returns
/// the copy's name.
[[nodiscard]] Result<std::filesystem::path> KeepCopyAside(FileSystem& fs, const std::filesystem::path& path);

/// Loads `path` (else its .bak) through `accept`, moving damaged files aside and logging under `ids`. A `path` that
/// is a symbolic link is followed: the target is read, and its neighbours are the .bak and the damaged copies.
[[nodiscard]] StoredFileLoad LoadStoredFile(FileSystem& fs, const std::filesystem::path& path,
                                            const StoredFileLogIds& ids, const AcceptStoredText& accept);

} // namespace sf::core::detail
