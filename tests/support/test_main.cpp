/*
 * Runs the tests with the assert trap installed before the first one starts.
 */
#include "engine/core/log.h"
#include "support/assert_trap.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    sf::test::InstallAssertTrap();
    sf::SetLogLevel(sf::LogLevel::Warning);
    return RUN_ALL_TESTS();
}
