#pragma once
// Result<T>: the return type of every I/O boundary (files, preferences, devices, parsers).
// It holds either a value or an Error with a code and a message that names the file or
// device, the operation and the system's reason. Callers pick a fallback; nothing throws.

#include <string>
#include <utility>
#include <variant>

namespace sf
{

/// What went wrong at an I/O boundary, and the fix where there is one.
enum class ErrorCode
{
    NotFound,      ///< The file or device does not exist: create it or pass another path.
    AlreadyExists, ///< A file of that name exists and must not be replaced: pick another name.
    ParseError,    ///< The contents are malformed: the message names line and column.
    IoError,       ///< The operating system refused a read, write, fsync or rename: see the message.
    NoSpace,       ///< The disk is full: free space; the old file was kept.
    InvalidInput,  ///< A value from outside (command line, file, player) is out of range, or a file is too large.
    Unsupported,   ///< The machine lacks a capability (display, GL version, audio device).
};

/// An error with its human-readable message (one line, no trailing newline).
struct Error
{
    ErrorCode code = ErrorCode::IoError;
    std::string message;
};

/// Holds a T or an Error. Check with IsOk() before Value().
template <typename T> class [[nodiscard]] Result
{
  public:
    Result(T value) : m_data(std::move(value)) {}
    Result(Error error) : m_data(std::move(error)) {}

    /// True when a value is held.
    bool IsOk() const { return m_data.index() == 0; }
    explicit operator bool() const { return IsOk(); }

    /// The value; only valid when IsOk().
    T& Value() { return std::get<0>(m_data); }
    const T& Value() const { return std::get<0>(m_data); }

    /// The error; only valid when !IsOk().
    const Error& GetError() const { return std::get<1>(m_data); }

  private:
    std::variant<T, Error> m_data;
};

/// Result of an operation that yields nothing but may fail.
struct Ok
{
};
using Status = Result<Ok>;

} // namespace sf
