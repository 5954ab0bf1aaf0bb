#pragma once
// Turns SF_ASSERT into a test failure for the whole test run; ExpectAssert{n} expects exactly n asserts in its scope.

namespace sf::test
{

/// Installed by the test main: a failed assert adds a GoogleTest failure instead of trapping.
void InstallAssertTrap();

/// Expects exactly `count` failed asserts before it goes out of scope.
class ExpectAssert
{
  public:
    explicit ExpectAssert(int count);
    ~ExpectAssert();
    ExpectAssert(const ExpectAssert&) = delete;
    ExpectAssert& operator=(const ExpectAssert&) = delete;

  private:
    int m_expected;
    int m_before;
};

} // namespace sf::test
