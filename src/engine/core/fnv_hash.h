#pragma once
// Fnv1a: a 64-bit FNV-1a hash over bytes and plain values, for cache keys, checksums of cached files and state
// hashes of determinism tests. Enough to tell inputs and damaged files apart; it does not resist an attacker.
// Plain value; any thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

namespace sf::core
{

/// A running FNV-1a hash.
class Fnv1a
{
  public:
    /// Feeds `bytes`.
    Fnv1a& Bytes(std::span<const std::byte> bytes)
    {
        for (const std::byte b : bytes)
        {
            m_hash = (m_hash ^ static_cast<std::uint64_t>(b)) * 0x100000001b3ULL;
        }
        return *this;
    }
    /// Feeds the bytes of a trivially copyable value (floats by their bits).
    template <typename T> Fnv1a& Value(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return Bytes(std::as_bytes(std::span(&value, 1)));
    }
    /// Feeds a text, its length first, so that "ab" + "c" and "a" + "bc" differ.
    Fnv1a& Text(std::string_view text)
    {
        Value(text.size());
        return Bytes(std::as_bytes(std::span(text.data(), text.size())));
    }
    /// The hash of everything fed so far.
    std::uint64_t Get() const { return m_hash; }

  private:
    std::uint64_t m_hash = 0xcbf29ce484222325ULL;
};

} // namespace sf::core
