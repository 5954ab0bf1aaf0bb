/*
 * Turns a raw command line into words and a single word into a number, reporting bad input through
 * the return value. Splitting is one left-to-right pass in which a word is either wholly bare or
 * wholly quoted.
 */
#include "app/automation/command_words.h"

#include <charconv>
#include <cmath>

namespace sf::app
{

CommandWords SplitCommandLine(std::string_view line)
{
    CommandWords result;
    size_t i = 0;
    while (i < line.size())
    {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')
        {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"')
        {
            ++i;
            bool closed = false;
            while (i < line.size())
            {
                const char c = line[i++];
                if (c == '"')
                {
                    closed = true;
                    break;
                }
                // A backslash before any other character is kept as text, so "a\b" stays three
                // characters long.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
                {
                    word += line[i++];
                    continue;
                }
                word += c;
            }
            if (!closed)
            {
                // Words finished before the error stay in the result, so a caller must look at
                // error before using them.
                result.error = "unterminated quote";
                return result;
            }
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            {
                result.error = "a quoted word must be followed by a space";
                return result;
            }
        }
        else
        {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            {
                word += line[i++];
            }
        }
        // Reached for an empty pair of quotes too, which is how a command can pass an empty
        // argument.
        result.words.push_back(std::move(word));
    }
    return result;
}

std::optional<double> ParseNumber(std::string_view word)
{
    if (word.empty())
    {
        return std::nullopt;
    }
    double value = 0.0;
    const char* begin = word.data();
    const char* end = begin + word.size();
    // std::from_chars accepts a leading minus but not a plus.
    if (*begin == '+')
    {
        ++begin;
    }
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // Comparing ptr with end rejects "3x", where parsing stops after the 3; the finite test
    // rejects "inf" and "nan", which from_chars accepts.
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
    {
        return std::nullopt;
    }
    return value;
}

} // namespace sf::app
