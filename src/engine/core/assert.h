#pragma once
// SF_ASSERT for programmer errors (active in every build but Release), SF_FAIL_IF for
// recoverable misuse inside game logic (logs once per call site, returns a safe value, never
// compiled out). Never assert on data that came from disk or from the player.

#include <string_view>

namespace sf
{

/// Called when an SF_ASSERT fails; the default logs and traps. Tests install one that fails the test.
using AssertHook = void (*)(std::string_view expression, std::string_view message, std::string_view file, int line);

/// Replaces the hook; returns the previous one. Passing nullptr restores the default.
AssertHook SetAssertHook(AssertHook hook);

namespace detail
{
void AssertFailed(std::string_view expression, std::string_view message, std::string_view file, int line);
void FailOnce(bool* reported, std::string_view id, std::string_view expression, std::string_view file, int line);
} // namespace detail

} // namespace sf

#if defined(NDEBUG) && !defined(SF_ASSERTS_ON)
// Compiled out, the condition stays named (never evaluated) so the variables it reads count as used.
#define SF_ASSERT(cond, message) ((void)sizeof(!(cond)))
#else
#define SF_ASSERT(cond, message)                                                                                       \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(cond))                                                                                                   \
        {                                                                                                              \
            ::sf::detail::AssertFailed(#cond, message, __FILE__, __LINE__);                                            \
        }                                                                                                              \
    } while (false)
#endif

/// Logs `id` once for this call site when `cond` holds, then returns `...` (nothing for void).
#define SF_FAIL_IF(cond, id, ...)                                                                                      \
    do                                                                                                                 \
    {                                                                                                                  \
        if (cond)                                                                                                      \
        {                                                                                                              \
            static bool sf_reported_ = false;                                                                          \
            ::sf::detail::FailOnce(&sf_reported_, id, #cond, __FILE__, __LINE__);                                      \
            return __VA_ARGS__;                                                                                        \
        }                                                                                                              \
    } while (false)
