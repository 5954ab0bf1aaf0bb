/*
 * Keeps named int, float and string values in memory and moves them to and from a TOML file. Load
 * or StartEmpty must run before Save. Load hands the text to Accept, which checks all of it before
 * replacing the maps. Getters look values up by exact type and fall back to the caller's default,
 * while setters and deletions only mark the store as changed. Save writes whenever something is
 * unsaved; SaveIfChanged does so only if something changed since the last attempt.
 */
#include "engine/core/preference_store.h"

#include "engine/core/assert.h"
#include "engine/core/file_system.h"
#include "engine/core/internal/stored_file.h"
#include "engine/core/internal/toml_document.h"
#include "engine/core/log.h"

#include <fmt/ranges.h>

#include <cmath>
#include <limits>

namespace sf::core
{
namespace
{

// File layout: `format` (the version), `count` (how many values follow, so a file cut short at a line boundary,
// which still parses, is caught) and the table `values` of key = int | float | string.
constexpr std::string_view kFormatKey = "format";
constexpr std::string_view kCountKey = "count";
constexpr std::string_view kValuesTable = "values";

Error Invalid(std::string_view sourceName, const detail::TomlEntry& entry, std::string_view reason)
{
    return Error{ErrorCode::ParseError, fmt::format("{}:{}:{}: {}", sourceName, entry.line, entry.column, reason)};
}

// NaN never equals itself, so without the second test storing NaN over NaN would count as a change
// each time and cause needless writes.
bool SameValue(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

template <typename T>
constexpr std::string_view kTypeName = std::is_same_v<T, int>     ? "a whole number"
                                       : std::is_same_v<T, float> ? "a number"
                                                                  : "a string";

} // namespace

PreferenceStore::PreferenceStore(FileSystem& fs, std::filesystem::path file)
    : m_fs(fs), m_file(std::move(file)), m_saver(kLogPrefsWriteFailed, kLogPrefsWriteRecovered, "progress")
{
}

PreferenceSource PreferenceStore::Load()
{
    static constexpr detail::StoredFileLogIds kIds{kLogPrefsCorrupt, kLogPrefsReadFailed, kLogPrefsRestoredBackup,
                                                   kLogPrefsDefaults};
    m_values.clear();
    m_origins.clear();
    m_keepFileAside = false;
    m_loaded = true;
    const detail::StoredFileLoad load = detail::LoadStoredFile(
        m_fs, m_file, kIds,
        [this](std::string_view text, std::string_view sourceName) { return Accept(text, sourceName); });
    // Load only ever switches saving off, never back on, so a later successful Load on the same
    // store does not re-enable it.
    if (!load.canSave)
    {
        m_savingEnabled = false;
    }
    // Values from the .bak are not in the file yet: the next save writes them back.
    m_dirty = load.source == detail::LoadSource::Backup;
    // Matching the dirty flag lets SaveIfChanged write restored values back without waiting for a
    // setter.
    m_changedSinceAttempt = m_dirty;
    switch (load.source)
    {
    case detail::LoadSource::File:
        return PreferenceSource::File;
    case detail::LoadSource::Backup:
        return PreferenceSource::Backup;
    case detail::LoadSource::Defaults:
        break;
    }
    return PreferenceSource::Defaults;
}

// Marking the store as loaded satisfies the check in Save, while disabled saving makes Save return
// Ok without touching the file. Values set afterwards live in memory only.
void PreferenceStore::StartEmpty()
{
    m_values.clear();
    m_origins.clear();
    m_keepFileAside = false;
    m_loaded = true;
    m_savingEnabled = false;
    m_dirty = false;
    m_changedSinceAttempt = false;
}

// Everything is collected in local maps and moved into the members at the very end, so a refused
// text leaves the store as it was. One bad entry refuses the whole text.
Status PreferenceStore::Accept(std::string_view text, std::string_view sourceName)
{
    Result<std::vector<detail::TomlEntry>> parsed = detail::ParseTomlEntries(text, sourceName);
    if (!parsed)
    {
        return parsed.GetError();
    }
    std::map<std::string, Value, std::less<>> values;
    std::map<std::string, Origin, std::less<>> origins;
    // Both point into the parsed entries, so `parsed` must stay alive and unchanged until the
    // checks after the loop are done.
    const detail::TomlEntry* format = nullptr;
    const detail::TomlEntry* count = nullptr;
    for (const detail::TomlEntry& entry : parsed.Value())
    {
        if (entry.path.size() == 1 && entry.path[0] == kFormatKey)
        {
            format = &entry;
            continue;
        }
        if (entry.path.size() == 1 && entry.path[0] == kCountKey)
        {
            count = &entry;
            continue;
        }
        // Only keys exactly one level below the table are allowed: values.score passes,
        // values.level.score does not.
        if (entry.path.size() != 2 || entry.path[0] != kValuesTable)
        {
            return Invalid(
                sourceName, entry,
                fmt::format("unexpected key '{}'", CutForLog(fmt::format("{}", fmt::join(entry.path, ".")))));
        }
        const std::string& key = entry.path[1];
        origins.insert_or_assign(key, Origin{entry.line, entry.column, false});
        if (const std::int64_t* integer = std::get_if<std::int64_t>(&entry.value))
        {
            // TOML integers are 64-bit, so 3000000000 parses but is refused here; the cast below
            // would otherwise change its value.
            if (*integer < std::numeric_limits<int>::min() || *integer > std::numeric_limits<int>::max())
            {
                return Invalid(sourceName, entry, fmt::format("value of '{}' is out of the int range", CutForLog(key)));
            }
            values.emplace(key, static_cast<int>(*integer));
        }
        else if (const double* floating = std::get_if<double>(&entry.value))
        {
            values.emplace(key, static_cast<float>(*floating));
        }
        else if (const std::string* string = std::get_if<std::string>(&entry.value))
        {
            values.emplace(key, *string);
        }
        else
        {
            return Invalid(sourceName, entry,
                           fmt::format("value of '{}' is not an int, float or string", CutForLog(key)));
        }
    }
    if (format == nullptr)
    {
        return Error{ErrorCode::ParseError, fmt::format("{}:1:1: no '{}' key", sourceName, kFormatKey)};
    }
    const std::int64_t* version = std::get_if<std::int64_t>(&format->value);
    if (version == nullptr || *version != kFormatVersion)
    {
        return Invalid(sourceName, *format, fmt::format("unknown format (this build reads format {})", kFormatVersion));
    }
    const std::int64_t* expected = count != nullptr ? std::get_if<std::int64_t>(&count->value) : nullptr;
    // With count = 3 and only two values left after a cut, the text is refused. A missing count,
    // or one that is not an integer, is refused too.
    if (expected == nullptr || *expected != static_cast<std::int64_t>(values.size()))
    {
        const detail::TomlEntry where = count != nullptr ? *count : *format;
        return Invalid(
            sourceName, where,
            fmt::format("'{}' does not match the {} values present: the file is incomplete", kCountKey, values.size()));
    }
    m_values = std::move(values);
    m_origins = std::move(origins);
    m_loadedFrom = std::string(sourceName);
    return Ok{};
}

// Runs from const getters, so it changes only bookkeeping: the reported flag, which limits the
// warning to once per loaded key, and the request to keep the file. The mistyped value itself
// stays in the map and is written back unless a setter replaces it.
void PreferenceStore::ReportWrongType(std::string_view key, std::string_view wanted) const
{
    const auto origin = m_origins.find(key);
    if (origin == m_origins.end() || origin->second.reported)
    {
        return; // written by the game itself, or said already
    }
    origin->second.reported = true;
    m_keepFileAside = true;
    Log(LogLevel::Warning, kLogPrefsWrongType,
        "{}:{}:{}: '{}' is not {}; the default is used and the file will be kept aside before it is saved over",
        m_loadedFrom, origin->second.line, origin->second.column, CutForLog(key), wanted);
}

// Called once a value no longer comes from the file, so that a later type mismatch is not blamed
// on a line that did not cause it.
void PreferenceStore::Forget(std::string_view key)
{
    const auto origin = m_origins.find(key);
    if (origin != m_origins.end())
    {
        m_origins.erase(origin);
    }
}

// Null means either absent or of another type; only the second is reported. Nothing is converted:
// a file entry of 5 is held as an int, so GetFloat warns and returns its default. The pointer
// leads into the map, so the getters copy from it at once.
template <typename T> const T* PreferenceStore::Find(std::string_view key) const
{
    const auto found = m_values.find(key);
    if (found == m_values.end())
    {
        return nullptr;
    }
    const T* value = std::get_if<T>(&found->second);
    if (value == nullptr)
    {
        ReportWrongType(key, kTypeName<T>);
    }
    return value;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const
{
    const int* value = Find<int>(key);
    return value != nullptr ? *value : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const
{
    const float* value = Find<float>(key);
    return value != nullptr ? *value : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const
{
    const std::string* value = Find<std::string>(key);
    return value != nullptr ? *value : std::string(defaultValue);
}

// Storing an equal value of the same type changes nothing and triggers no write. A different type
// always counts as a change: SetFloat with 5.0 over an int 5 replaces it.
template <typename T> void PreferenceStore::Set(std::string_view key, T value)
{
    const auto found = m_values.find(key);
    if (found != m_values.end())
    {
        const T* current = std::get_if<T>(&found->second);
        if constexpr (std::is_same_v<T, float>)
        {
            if (current != nullptr && SameValue(*current, value))
            {
                return;
            }
        }
        else
        {
            if (current != nullptr && *current == value)
            {
                return;
            }
        }
        found->second = std::move(value);
    }
    else
    {
        m_values.emplace(std::string(key), std::move(value));
    }
    Forget(key);
    // Two flags are needed: this one stays set until a write succeeds, the next only until a save
    // is attempted.
    m_dirty = true;
    m_changedSinceAttempt = true;
}

void PreferenceStore::SetInt(std::string_view key, int value)
{
    Set(key, value);
}

void PreferenceStore::SetFloat(std::string_view key, float value)
{
    Set(key, value);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value)
{
    Set(key, std::string(value));
}

// True for a value of any type, so a getter can still return its default for a key that exists.
bool PreferenceStore::HasKey(std::string_view key) const
{
    return m_values.find(key) != m_values.end();
}

void PreferenceStore::DeleteKey(std::string_view key)
{
    const auto found = m_values.find(key);
    if (found == m_values.end())
    {
        return;
    }
    m_values.erase(found);
    Forget(key);
    m_dirty = true;
    m_changedSinceAttempt = true;
}

// A pending request to keep the old file aside survives this, so a file with mistyped values is
// still copied before the emptied store overwrites it.
void PreferenceStore::DeleteAll()
{
    if (m_values.empty())
    {
        return;
    }
    m_values.clear();
    m_origins.clear();
    m_dirty = true;
    m_changedSinceAttempt = true;
}

std::string PreferenceStore::Serialize() const
{
    std::vector<detail::TomlEntry> entries;
    entries.reserve(m_values.size() + 2);
    entries.push_back({{std::string(kFormatKey)}, std::int64_t{kFormatVersion}});
    // Taken from the same map that is written below, so it matches what Accept counts on the next
    // load.
    entries.push_back({{std::string(kCountKey)}, static_cast<std::int64_t>(m_values.size())});
    for (const auto& [key, value] : m_values)
    {
        entries.push_back({{std::string(kValuesTable), key}, detail::ToTomlScalar(value)});
    }
    return detail::WriteTomlEntries(entries);
}

Status PreferenceStore::Save()
{
    SF_ASSERT(m_loaded, "the preference store is loaded before it is saved");
    // Ok here can also mean that saving is disabled, so it does not prove that anything was
    // written.
    if (!m_dirty || !m_savingEnabled || !m_loaded)
    {
        return Ok{};
    }
    // Cleared before any step that can fail, so SaveIfChanged does not repeat a failing save on
    // every call. The dirty flag stays set, so a direct Save still retries.
    m_changedSinceAttempt = false;
    if (m_keepFileAside)
    {
        Result<std::filesystem::path> kept = detail::KeepCopyAside(m_fs, m_file);
        // A missing file leaves nothing to preserve, so saving goes on. Any other failure stops
        // before the overwrite, with the request still set for the next attempt.
        if (!kept && kept.GetError().code != ErrorCode::NotFound)
        {
            return m_saver.Refuse(kept.GetError());
        }
        if (kept)
        {
            Log(LogLevel::Info, kLogPrefsWrongType, "the file with the mistyped values is kept as {}",
                kept.Value().string());
        }
        // Dropped once the copy exists, so later saves do not make another one.
        m_keepFileAside = false;
    }
    Status written = m_saver.Save(m_fs, m_file, Serialize());
    if (written)
    {
        m_dirty = false;
    }
    return written;
}

// Suits frequent calls: after a failed write it does nothing until a value changes again. The
// status is discarded, so callers who need the result must use Save.
void PreferenceStore::SaveIfChanged()
{
    if (m_changedSinceAttempt)
    {
        (void)Save();
    }
}

} // namespace sf::core
