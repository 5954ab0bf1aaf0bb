#pragma once
// Splits one automation command line into words: separated by spaces, a word with spaces written in
// double quotes ("Canvas/Main Panel/Play"), \" and \\ escaped inside quotes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sf::app
{

/// The words of a line, or an error message (an unterminated quote, a stray character after a quote).
struct CommandWords
{
    std::vector<std::string> words;
    std::string error;
};

CommandWords SplitCommandLine(std::string_view line);

/// A number written in full ("3", "-2.5", "1e3"); nullopt for anything else (also "inf", "nan", "3x").
std::optional<double> ParseNumber(std::string_view word);

} // namespace sf::app
