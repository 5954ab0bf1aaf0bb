/*
 * A running count of failed asserts links the hook with ExpectAssert: the hook raises it, and a
 * scope compares it at its end with the value seen at construction, so nested scopes count the
 * same asserts.
 */
#include "support/assert_trap.h"

#include "engine/core/assert.h"

#include <gtest/gtest.h>

#include <string>

namespace sf::test
{
namespace
{

int s_failedAsserts = 0;
int s_expecting = 0;

void TrapHook(std::string_view expression, std::string_view message, std::string_view file, int line)
{
    ++s_failedAsserts;
    if (s_expecting == 0)
    {
        ADD_FAILURE_AT(std::string(file).c_str(), line) << "SF_ASSERT(" << expression << ") failed: " << message;
    }
}

} // namespace

void InstallAssertTrap()
{
    SetAssertHook(TrapHook);
}

ExpectAssert::ExpectAssert(int count) : m_expected(count), m_before(s_failedAsserts)
{
    // A depth, not a flag: the hook stays quiet until the outermost scope ends.
    ++s_expecting;
}

ExpectAssert::~ExpectAssert()
{
    --s_expecting;
    EXPECT_EQ(s_failedAsserts - m_before, m_expected) << "unexpected number of failed asserts";
}

} // namespace sf::test
