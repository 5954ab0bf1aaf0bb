/*
 * Keeps a table of typed settings in step with a TOML file. Each key pairs a default with a
 * current value, and the variant index of the default serves as the key's type wherever a type is
 * checked. Loading resets the table, then sends each parsed entry to its declared key or to a
 * waiting map, from which a later declaration picks it up and which is otherwise written back on
 * saving. Setters funnel through one assignment that raises the dirty flag only on a real change.
 * Saving writes only when that flag, the loaded flag and the saving switch are all set.
 */
#include "engine/core/settings.h"

#include "engine/core/assert.h"
#include "engine/core/file_system.h"
#include "engine/core/log.h"

#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>

namespace sf::core
{
namespace
{

// These must follow the order of the alternatives in SettingValue. Reordering the variant without
// changing them would make the type checks accept the wrong type and the std::get calls throw.
constexpr size_t kBoolIndex = 0;
constexpr size_t kIntIndex = 1;
constexpr size_t kFloatIndex = 2;
constexpr size_t kStringIndex = 3;

const char* TypeName(size_t typeIndex)
{
    switch (typeIndex)
    {
    case kBoolIndex:
        return "true or false";
    case kIntIndex:
        return "a whole number";
    case kFloatIndex:
        return "a number";
    default:
        return "a string";
    }
}

// Undoes the dot join in Accept: "display.fullscreen" becomes {"display", "fullscreen"}, and a key
// without a dot becomes a single part. Empty parts are kept, so "a." gives {"a", ""}.
std::vector<std::string> SplitKey(std::string_view key)
{
    std::vector<std::string> path;
    size_t start = 0;
    for (;;)
    {
        const size_t dot = key.find('.', start);
        path.emplace_back(key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
        {
            return path;
        }
        start = dot + 1;
    }
}

} // namespace

Settings::Settings(FileSystem& fs, std::filesystem::path file)
    : m_fs(fs), m_file(std::move(file)), m_saver(kLogSettingsWriteFailed, kLogSettingsWriteRecovered, "settings")
{
}

void Settings::Declare(std::string_view key, Value defaultValue, double minValue, double maxValue)
{
    SF_ASSERT(!key.empty() && !IsDeclared(key), "a settings key is declared once, with a non-empty name");
    SF_ASSERT(minValue <= maxValue, "a settings range needs min <= max");
    Setting& setting = m_settings[std::string(key)];
    // Braced initialisers run left to right, so the default is copied into the first member before
    // the move hands it to the second.
    setting = Setting{defaultValue, std::move(defaultValue), minValue, maxValue};
    const auto pending = m_pending.find(key);
    if (pending != m_pending.end())
    {
        // A value loaded before this declaration gets the same type check and clamping as one
        // loaded after it. The entry must then leave the waiting map, or Serialize would still
        // treat the key as undeclared and could write it twice.
        Apply(pending->first, setting, pending->second, m_loadedFrom);
        m_pending.erase(pending);
    }
}

void Settings::DeclareBool(std::string_view key, bool defaultValue)
{
    // The bounds are placeholders: Apply and the setters look at the range for number keys only.
    Declare(key, defaultValue, 0.0, 0.0);
}

void Settings::DeclareInt(std::string_view key, int defaultValue, int minValue, int maxValue)
{
    SF_ASSERT(defaultValue >= minValue && defaultValue <= maxValue, "the default lies inside the key's range");
    Declare(key, defaultValue, minValue, maxValue);
}

void Settings::DeclareFloat(std::string_view key, float defaultValue, float minValue, float maxValue)
{
    SF_ASSERT(defaultValue >= minValue && defaultValue <= maxValue, "the default lies inside the key's range");
    Declare(key, defaultValue, minValue, maxValue);
}

void Settings::DeclareString(std::string_view key, std::string_view defaultValue)
{
    Declare(key, std::string(defaultValue), 0.0, 0.0);
}

bool Settings::IsDeclared(std::string_view key) const
{
    return m_settings.find(key) != m_settings.end();
}

// Takes one value read from the file for a declared key. Hand edits are expected here, so nothing is fatal: a
// wrong type keeps the default, a number outside the range is clamped, and each says so with its position.
void Settings::Apply(const std::string& key, Setting& setting, const detail::TomlEntry& entry, std::string_view source)
{
    // The default's index never changes after declaration, so it is the key's type whatever the
    // file holds.
    const size_t type = setting.defaultValue.index();
    const std::int64_t* integer = std::get_if<std::int64_t>(&entry.value);
    const double* floating = std::get_if<double>(&entry.value);
    double number = 0.0;
    bool isNumber = false;
    // An int key accepts only a TOML integer, so 3.0 is refused. A float key also accepts an
    // integer, so a volume written as 1 works. NaN is refused because it has no order and clamping
    // could not bring it into the range.
    if (type == kIntIndex && integer != nullptr)
    {
        number = static_cast<double>(*integer);
        isNumber = true;
    }
    else if (type == kFloatIndex && (integer != nullptr || (floating != nullptr && !std::isnan(*floating))))
    {
        number = integer != nullptr ? static_cast<double>(*integer) : *floating;
        isNumber = true;
    }
    if (isNumber)
    {
        // Clamping happens in double, before narrowing, so a huge integer cannot overflow the
        // cast: 5000000000 for a key with range 0..100 becomes 100, and only then an int.
        const double clamped = std::clamp(number, setting.minValue, setting.maxValue);
        if (clamped != number)
        {
            Log(LogLevel::Warning, kLogSettingsClamped, "{}:{}:{}: '{}' = {} is outside {}..{}; using {}", source,
                entry.line, entry.column, CutForLog(key), number, setting.minValue, setting.maxValue, clamped);
        }
        // The casts choose the variant alternative. Storing the double's own type or mixing the
        // two up would break the std::get in the getters.
        setting.value = type == kIntIndex ? Value(static_cast<int>(clamped)) : Value(static_cast<float>(clamped));
        return;
    }
    if (type == kBoolIndex && std::holds_alternative<bool>(entry.value))
    {
        setting.value = std::get<bool>(entry.value);
        return;
    }
    if (type == kStringIndex && std::holds_alternative<std::string>(entry.value))
    {
        setting.value = std::get<std::string>(entry.value);
        return;
    }
    // The value is left untouched here. It is already the default, because Load resets every key
    // before reading and Declare has just filled it in.
    Log(LogLevel::Warning, kLogSettingsInvalidValue, "{}:{}:{}: '{}' must be {}; using the default", source, entry.line,
        entry.column, CutForLog(key), TypeName(type));
}

Status Settings::Accept(std::string_view text, std::string_view sourceName)
{
    Result<std::vector<detail::TomlEntry>> parsed = detail::ParseTomlEntries(text, sourceName);
    if (!parsed)
    {
        // Returns before any member changes, so text that fails to parse leaves both maps as they
        // were.
        return parsed.GetError();
    }
    m_loadedFrom = std::string(sourceName);
    for (detail::TomlEntry& entry : parsed.Value())
    {
        const std::string key = fmt::format("{}", fmt::join(entry.path, "."));
        const auto declared = m_settings.find(key);
        if (declared != m_settings.end())
        {
            Apply(key, declared->second, entry, sourceName);
        }
        else
        {
            // If two entries join to the same key, the later one wins. The key is built before the
            // move because the move may empty the entry's path.
            m_pending.insert_or_assign(key, std::move(entry));
        }
    }
    return Ok{};
}

void Settings::Load()
{
    static constexpr detail::StoredFileLogIds kIds{kLogSettingsCorrupt, kLogSettingsReadFailed,
                                                   kLogSettingsRestoredBackup, kLogSettingsDefaults};
    // Without this reset, a key absent from the file would keep its value from before the load, as
    // only differences from the defaults are stored.
    for (auto& [key, setting] : m_settings)
    {
        setting.value = setting.defaultValue;
    }
    m_pending.clear();
    m_loaded = true;
    const detail::StoredFileLoad load = detail::LoadStoredFile(
        m_fs, m_file, kIds,
        [this](std::string_view text, std::string_view sourceName) { return Accept(text, sourceName); });
    if (!load.canSave)
    {
        // Loading can only switch saving off. A successful load does not switch it back on if it
        // was disabled earlier.
        m_savingEnabled = false;
    }
    // Values from the .bak are not in the file yet: the next save writes them back.
    m_dirty = load.source == detail::LoadSource::Backup;
}

void Settings::StartEmpty()
{
    for (auto& [key, setting] : m_settings)
    {
        setting.value = setting.defaultValue;
    }
    m_pending.clear();
    // Counts as loaded so that a later Save returns Ok quietly instead of tripping its assertion.
    m_loaded = true;
    m_savingEnabled = false;
    m_dirty = false;
}

void Settings::ReportUnknownKeys()
{
    // Declare removes what it uses, so the entries left are the undeclared ones. Calling this too
    // early would report keys whose owners have yet to declare them.
    for (const auto& [key, entry] : m_pending)
    {
        Log(LogLevel::Warning, kLogSettingsUnknownKey, "{}:{}:{}: unknown setting '{}' kept as written", m_loadedFrom,
            entry.line, entry.column, CutForLog(key));
    }
}

// Shared gate of the getters and setters: an undeclared key and a type mismatch both give null,
// which the callers turn into a zero value or no change. Map nodes do not move, so the pointer
// survives later declarations.
const Settings::Setting* Settings::Find(std::string_view key, size_t typeIndex) const
{
    const auto found = m_settings.find(key);
    const bool usable = found != m_settings.end() && found->second.defaultValue.index() == typeIndex;
    SF_ASSERT(usable, "settings keys are declared before use and read with their own type");
    return usable ? &found->second : nullptr;
}

bool Settings::GetBool(std::string_view key) const
{
    const Setting* setting = Find(key, kBoolIndex);
    return setting != nullptr && std::get<bool>(setting->value);
}

int Settings::GetInt(std::string_view key) const
{
    const Setting* setting = Find(key, kIntIndex);
    return setting != nullptr ? std::get<int>(setting->value) : 0;
}

float Settings::GetFloat(std::string_view key) const
{
    const Setting* setting = Find(key, kFloatIndex);
    return setting != nullptr ? std::get<float>(setting->value) : 0.0f;
}

std::string Settings::GetString(std::string_view key) const
{
    const Setting* setting = Find(key, kStringIndex);
    return setting != nullptr ? std::get<std::string>(setting->value) : std::string();
}

// Does not clamp, so callers must pass a number already inside the range.
void Settings::Assign(std::string_view key, Value value, size_t typeIndex)
{
    if (Find(key, typeIndex) == nullptr)
    {
        return;
    }
    Setting& setting = m_settings.find(key)->second;
    // Setting the current value again does not cause a write. The comparison is with the last
    // value, not the saved one: 0.5 to 0.7 and back to 0.5 stays dirty until a save.
    if (setting.value != value)
    {
        setting.value = std::move(value);
        m_dirty = true;
    }
}

void Settings::SetBool(std::string_view key, bool value)
{
    Assign(key, value, kBoolIndex);
}

void Settings::SetInt(std::string_view key, int value)
{
    const Setting* setting = Find(key, kIntIndex);
    if (setting != nullptr)
    {
        // The bounds were declared as ints, so the clamped double always fits back into an int.
        Assign(key, static_cast<int>(std::clamp<double>(value, setting->minValue, setting->maxValue)), kIntIndex);
    }
}

void Settings::SetFloat(std::string_view key, float value)
{
    const Setting* setting = Find(key, kFloatIndex);
    // NaN is dropped and the old value stays, since clamping would let it through.
    if (setting != nullptr && !std::isnan(value))
    {
        Assign(key, static_cast<float>(std::clamp<double>(value, setting->minValue, setting->maxValue)), kFloatIndex);
    }
}

void Settings::SetString(std::string_view key, std::string_view value)
{
    Assign(key, std::string(value), kStringIndex);
}

void Settings::ResetToDefault(std::string_view key)
{
    const auto found = m_settings.find(key);
    SF_ASSERT(found != m_settings.end(), "settings keys are declared before use");
    if (found != m_settings.end())
    {
        // Assign takes its value by copy, so the stored default is not moved away.
        Assign(key, found->second.defaultValue, found->second.defaultValue.index());
    }
}

SettingsSnapshot Settings::TakeSnapshot() const
{
    SettingsSnapshot snapshot;
    for (const auto& [key, setting] : m_settings)
    {
        snapshot.emplace(key, setting.value);
    }
    return snapshot;
}

void Settings::Restore(const SettingsSnapshot& snapshot)
{
    for (const auto& [key, value] : snapshot)
    {
        const auto found = m_settings.find(key);
        // Checking here skips a key that is undeclared or has another type, which Find inside
        // Assign would assert on.
        if (found != m_settings.end() && found->second.defaultValue.index() == value.index())
        {
            Assign(key, value, value.index());
        }
    }
}

std::string Settings::Serialize() const
{
    std::vector<detail::TomlEntry> entries;
    for (const auto& [key, setting] : m_settings)
    {
        // A key the file spells out with its default value therefore disappears from the file at
        // the next save.
        if (setting.value == setting.defaultValue)
        {
            continue;
        }
        entries.push_back({SplitKey(key), detail::ToTomlScalar(setting.value)});
    }
    for (const auto& [key, entry] : m_pending)
    {
        entries.push_back(entry);
    }
    return detail::WriteTomlEntries(entries);
}

Status Settings::Save()
{
    SF_ASSERT(m_loaded, "settings are loaded before they are saved");
    // The loaded flag is tested again so that an early save writes nothing even where execution
    // continues past the assertion.
    if (!m_dirty || !m_savingEnabled || !m_loaded)
    {
        return Ok{};
    }
    Status written = m_saver.Save(m_fs, m_file, Serialize());
    if (written)
    {
        // Cleared only on success, so after a failure the next call tries again.
        m_dirty = false;
    }
    return written;
}

} // namespace sf::core
