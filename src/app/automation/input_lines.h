#pragma once
// The automation interface's input: lines read from a descriptor (standard input) with a wait that a quit
// signal ends at once, so a blocked read never keeps the game from saving and exiting.

#include <optional>
#include <string>

namespace sf::app
{

/// Splits what arrives on a descriptor into lines.
class InputLines
{
  public:
    explicit InputLines(int descriptor) : m_descriptor(descriptor) {}

    /// The next line without its newline (a last line without one counts); nothing at the end of the input,
    /// on a read error, or once a quit signal arrived.
    std::optional<std::string> Next();

  private:
    int m_descriptor;
    std::string m_buffer;
    bool m_ended = false;
};

} // namespace sf::app
