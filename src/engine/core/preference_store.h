#pragma once
// PreferenceStore: the player's progress as int, float and string values by key, kept in one TOML file
// ("progress.toml" in the data folder). Values written are visible at once; the engine saves the store at the end
// of each frame in which a value changed, at scene switches and at quit, always through WriteFileAtomically so a
// failed or interrupted save keeps the last good file. Owned by the Engine; main thread only.

#include "engine/core/internal/stored_file.h"
#include "engine/core/result.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace sf::core
{

class FileSystem;

/// Log id: the store file (or its .bak) failed to parse or validate and was moved aside; names file:line:column.
inline constexpr std::string_view kLogPrefsCorrupt = "prefs.corrupt";
/// Log id: the store file exists but could not be read; the game plays on without saving.
inline constexpr std::string_view kLogPrefsReadFailed = "prefs.read-failed";
/// Log id: the .bak was loaded because the file was missing or damaged.
inline constexpr std::string_view kLogPrefsRestoredBackup = "prefs.restored-backup";
/// Log id: a damaged store was replaced by defaults.
inline constexpr std::string_view kLogPrefsDefaults = "prefs.defaults";
/// Log id: a save failed (logged once until a save succeeds again); the old file was kept.
inline constexpr std::string_view kLogPrefsWriteFailed = "prefs.write-failed";
/// Log id: a value read from the file has another type than the game asks for; names file:line:column. The file
/// is kept aside ("<file>.corrupt-<time>") before the next save replaces it.
inline constexpr std::string_view kLogPrefsWrongType = "prefs.wrong-type";
/// Log id (info): a save succeeded after failing.
inline constexpr std::string_view kLogPrefsWriteRecovered = "prefs.write-recovered";

/// Where the values of the last Load() came from.
enum class PreferenceSource
{
    File,     ///< The store file.
    Backup,   ///< Its .bak copy, because the file was missing or damaged.
    Defaults, ///< No usable file: every key is absent.
};

/// Int, float and string values by key, saved to a TOML file with a format version.
class PreferenceStore
{
  public:
    /// The version written in the file's `format` key; files with another version are treated as damaged.
    static constexpr int kFormatVersion = 1;

    /// A store kept in `file` (usually DataPaths::GetProgressFile()); empty until Load(). `fs` must outlive it.
    PreferenceStore(FileSystem& fs, std::filesystem::path file);
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// Replaces the values by those of the file, else of its .bak, else none. A damaged file is moved aside as
    /// "<file>.corrupt-<time>" with a message naming its line and column; an unreadable one turns saving off.
    /// Never fails: the result says where the values came from.
    PreferenceSource Load();

    /// Starts with no values without reading anything, saving off: for a data folder that cannot be used (it
    /// was reported already).
    void StartEmpty();

    /// The int stored under `key`, or `defaultValue` when the key is absent or holds another type. A value of
    /// another type read from the file is reported once ("prefs.wrong-type") and the file kept aside at the next
    /// save, so what the player had is never overwritten silently; the same holds for the other getters.
    [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
    /// The float stored under `key`, or `defaultValue` when the key is absent or holds another type.
    [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    /// The string stored under `key`, or `defaultValue` when the key is absent or holds another type.
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    /// Stores an int under `key`, replacing any value of any type.
    void SetInt(std::string_view key, int value);
    /// Stores a float under `key`, replacing any value of any type.
    void SetFloat(std::string_view key, float value);
    /// Stores a string under `key`, replacing any value of any type. Bytes that are not UTF-8 may read back as
    /// other characters (the file is UTF-8 text).
    void SetString(std::string_view key, std::string_view value);

    /// True when a value of any type is stored under `key`.
    [[nodiscard]] bool HasKey(std::string_view key) const;
    /// Removes `key`; does nothing when it is absent.
    void DeleteKey(std::string_view key);
    /// Removes every key.
    void DeleteAll();

    /// True when the values differ from what the file holds (nothing saved yet, or the last save failed).
    [[nodiscard]] bool IsDirty() const { return m_dirty; }
    /// False when saving is off (the folder cannot be written, or a file could not be read or moved aside).
    [[nodiscard]] bool IsSavingEnabled() const { return m_savingEnabled; }
    /// Turns saving off or on; DataPaths reports an unwritable folder and the game plays on without saving.
    void SetSavingEnabled(bool enabled) { m_savingEnabled = enabled; }

    /// Writes the values when they differ from the file (engine only: at scene switches and at quit). A failure
    /// keeps the old file, is logged once as "prefs.write-failed" until a save succeeds again, and is returned.
    /// Returns Ok without writing when nothing changed or saving is off. Saving before Load() is a programmer
    /// error (it would replace the player's file with a partial store): it asserts and writes nothing.
    [[nodiscard]] Status Save();
    /// True from a failed save until the next successful one, so the window can show a notice.
    [[nodiscard]] bool IsSaveFailing() const { return m_saver.IsFailing(); }
    /// Saves when a value changed since the last save or failed attempt (engine only: at the end of each frame).
    /// A failed save is retried on the next change, scene switch or quit, not every frame.
    void SaveIfChanged();

    /// The TOML text that Save() would write now.
    [[nodiscard]] std::string Serialize() const;

  private:
    using Value = std::variant<int, float, std::string>;

    template <typename T> void Set(std::string_view key, T value);
    template <typename T> [[nodiscard]] const T* Find(std::string_view key) const;
    [[nodiscard]] Status Accept(std::string_view text, std::string_view sourceName);
    void ReportWrongType(std::string_view key, std::string_view wanted) const;
    void Forget(std::string_view key);

    /// Where a value read from the file stood, for messages; dropped once the game writes the key.
    struct Origin
    {
        int line = 0;
        int column = 0;
        bool reported = false;
    };

    FileSystem& m_fs;
    std::filesystem::path m_file;
    std::map<std::string, Value, std::less<>> m_values;
    mutable std::map<std::string, Origin, std::less<>> m_origins;
    std::string m_loadedFrom;
    mutable bool m_keepFileAside = false; ///< A mistyped value was read: copy the file aside before saving.
    bool m_dirty = false;
    bool m_changedSinceAttempt = false;
    bool m_savingEnabled = true;
    bool m_loaded = false;
    detail::StoredFileSaver m_saver;
};

} // namespace sf::core
