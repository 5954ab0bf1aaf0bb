#pragma once
// Settings: the player's options (volumes, display, bindings, web addresses) as typed keys that the code owning
// them declares with a default and, for numbers, a range. The file ("settings.toml" in the config folder) holds
// only what the player changed; on load every value is clamped to its range, with a message naming the key, and
// keys no code declares are reported and kept as they were written. Saved through WriteFileAtomically. Owned by the
// Engine; main thread only.

#include "engine/core/internal/stored_file.h"
#include "engine/core/internal/toml_document.h"
#include "engine/core/result.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace sf::core
{

class FileSystem;

/// Log id: settings.toml (or its .bak) failed to parse and was moved aside; names file:line:column.
inline constexpr std::string_view kLogSettingsCorrupt = "settings.corrupt";
/// Log id: settings.toml exists but could not be read; settings are not saved this run.
inline constexpr std::string_view kLogSettingsReadFailed = "settings.read-failed";
/// Log id: the .bak of settings.toml was loaded.
inline constexpr std::string_view kLogSettingsRestoredBackup = "settings.restored-backup";
/// Log id: damaged settings were replaced by defaults.
inline constexpr std::string_view kLogSettingsDefaults = "settings.defaults";
/// Log id: a value in the file was outside its key's range and was clamped.
inline constexpr std::string_view kLogSettingsClamped = "settings.clamped";
/// Log id: a value in the file had the wrong type for its key; the default is used.
inline constexpr std::string_view kLogSettingsInvalidValue = "settings.invalid-value";
/// Log id: the file names a key that no code declared; it is kept, unread, and written back at the next save.
inline constexpr std::string_view kLogSettingsUnknownKey = "settings.unknown-key";
/// Log id: saving the settings failed (logged once until a save succeeds again); the old file was kept.
inline constexpr std::string_view kLogSettingsWriteFailed = "settings.write-failed";
/// Log id (info): a settings save succeeded after failing.
inline constexpr std::string_view kLogSettingsWriteRecovered = "settings.write-recovered";

/// The value of one key.
using SettingValue = std::variant<bool, int, float, std::string>;
/// The values of every declared key, to put back later (an options screen's cancel).
using SettingsSnapshot = std::map<std::string, SettingValue, std::less<>>;

/// Typed, declared options with compiled-in defaults, stored as the differences from those defaults.
class Settings
{
  public:
    /// Settings kept in `file` (usually DataPaths::GetSettingsFile()); `fs` must outlive them.
    Settings(FileSystem& fs, std::filesystem::path file);
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    /// Declares an on/off key. Keys are dotted names ("display.fullscreen"); a key is declared once, by the
    /// code that owns it, before or after Load() (a value loaded earlier is applied at declaration).
    void DeclareBool(std::string_view key, bool defaultValue);
    /// Declares an int key with its range [minValue, maxValue] (the default must lie inside).
    void DeclareInt(std::string_view key, int defaultValue, int minValue, int maxValue);
    /// Declares a float key with its range [minValue, maxValue], e.g. "audio.music_volume" 0..1.
    void DeclareFloat(std::string_view key, float defaultValue, float minValue, float maxValue);
    /// Declares a string key.
    void DeclareString(std::string_view key, std::string_view defaultValue);
    /// True when `key` was declared.
    [[nodiscard]] bool IsDeclared(std::string_view key) const;

    /// Reads the file (else its .bak, else nothing) and applies it to the declared keys, clamping each value
    /// with a message; values of keys not declared yet wait for their declaration. A file that fails to parse is
    /// moved aside. Every declared key first returns to its default.
    void Load();
    /// Every declared key at its default without reading anything, saving off: for a config folder that cannot
    /// be used (it was reported already).
    void StartEmpty();
    /// Logs "settings.unknown-key" for every key of the file that no code has declared (a newer version's, a hand
    /// edit's); they stay in the file. Call once after every owner has declared its keys.
    void ReportUnknownKeys();

    /// The value of a declared key. Asking for an undeclared key, or with the wrong type, is a programmer error
    /// (asserts) and returns false / 0 / an empty string.
    [[nodiscard]] bool GetBool(std::string_view key) const;
    [[nodiscard]] int GetInt(std::string_view key) const;
    [[nodiscard]] float GetFloat(std::string_view key) const;
    [[nodiscard]] std::string GetString(std::string_view key) const;

    /// Sets a declared key; numbers are clamped to the key's range. Same preconditions as the getters.
    void SetBool(std::string_view key, bool value);
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    /// Puts a declared key back to its default (it then leaves the file at the next save).
    void ResetToDefault(std::string_view key);
    /// The current value of every declared key.
    [[nodiscard]] SettingsSnapshot TakeSnapshot() const;
    /// Puts back the values of a snapshot; keys declared since keep theirs.
    void Restore(const SettingsSnapshot& snapshot);

    /// True when a value changed since the last load or successful save.
    [[nodiscard]] bool IsDirty() const { return m_dirty; }
    /// False when saving is off (unwritable folder, or a file that could not be read or moved aside).
    [[nodiscard]] bool IsSavingEnabled() const { return m_savingEnabled; }
    /// Turns saving off or on.
    void SetSavingEnabled(bool enabled) { m_savingEnabled = enabled; }

    /// Writes the changed keys when something changed (and saving is on). A failure keeps the old file, is logged
    /// once as "settings.write-failed" until a save succeeds again, and is returned. Saving before Load() asserts
    /// and writes nothing (it would drop what the player changed earlier).
    [[nodiscard]] Status Save();
    /// True from a failed save until the next successful one, so the window can show a notice.
    [[nodiscard]] bool IsSaveFailing() const { return m_saver.IsFailing(); }
    /// The TOML text Save() would write: only keys whose value differs from the default, plus keys read from the
    /// file that no code has declared yet.
    [[nodiscard]] std::string Serialize() const;

  private:
    using Value = SettingValue;

    struct Setting
    {
        Value defaultValue;
        Value value;
        double minValue = 0.0;
        double maxValue = 0.0;
    };

    void Declare(std::string_view key, Value defaultValue, double minValue, double maxValue);
    void Apply(const std::string& key, Setting& setting, const detail::TomlEntry& entry, std::string_view source);
    [[nodiscard]] Status Accept(std::string_view text, std::string_view sourceName);
    [[nodiscard]] const Setting* Find(std::string_view key, size_t typeIndex) const;
    void Assign(std::string_view key, Value value, size_t typeIndex);

    FileSystem& m_fs;
    std::filesystem::path m_file;
    std::map<std::string, Setting, std::less<>> m_settings;
    std::map<std::string, detail::TomlEntry, std::less<>> m_pending; ///< Loaded values of undeclared keys.
    std::string m_loadedFrom;                                        ///< The file m_pending came from.
    bool m_dirty = false;
    bool m_savingEnabled = true;
    bool m_loaded = false;
    detail::StoredFileSaver m_saver;
};

} // namespace sf::core
