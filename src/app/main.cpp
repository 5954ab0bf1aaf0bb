/*
 * Parses the command line, then either prints the parser's message and returns its exit code or
 * runs the game with the options.
 */
#include "app/game_runner.h"
#include "app/launch_options.h"

#include <cstdio>
#include <span>

int main(int argc, char** argv)
{
    const sf::app::ParseOutcome parsed =
        sf::app::ParseLaunchOptions(std::span<const char* const>(argv, static_cast<size_t>(argc)));
    if (!parsed.options)
    {
        // Requested text goes to standard output, errors to standard error.
        std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    return sf::app::RunGame(*parsed.options);
}
