/*
 * Sends failed assertions through one replaceable, process-wide hook, and logs recoverable misuse
 * once per flag that the caller owns.
 */
#include "engine/core/assert.h"

#include "engine/core/log.h"

#include <cstdlib>

namespace sf
{
namespace
{

void DefaultAssertHook(std::string_view expression, std::string_view message, std::string_view file, int line)
{
    Log(LogLevel::Error, "assert", "{}:{}: assertion failed: {} ({})", file, line, expression, message);
    std::abort();
}

AssertHook s_assertHook = DefaultAssertHook;

} // namespace

AssertHook SetAssertHook(AssertHook hook)
{
    AssertHook previous = s_assertHook;
    // The hook is never null, since nullptr selects the default, so AssertFailed can call it
    // unchecked.
    s_assertHook = hook ? hook : DefaultAssertHook;
    return previous;
}

namespace detail
{

void AssertFailed(std::string_view expression, std::string_view message, std::string_view file, int line)
{
    // A hook that returns lets execution continue past the failed assertion; the default one
    // aborts instead.
    s_assertHook(expression, message, file, line);
}

void FailOnce(bool* reported, std::string_view id, std::string_view expression, std::string_view file, int line)
{
    if (*reported)
    {
        return;
    }
    *reported = true;
    Log(LogLevel::Warning, id, "{}:{}: {} (reported once)", file, line, expression);
}

} // namespace detail
} // namespace sf
