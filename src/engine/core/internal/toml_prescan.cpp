#include "engine/core/internal/toml_prescan.h"

#include <string>
#include <vector>

namespace sf::core::detail
{
namespace
{

// Scans the text, skipping strings and comments, and keeps the depth the parser would reach.
class NestingScan
{
  public:
    NestingScan(std::string_view text, int limit) : m_text(text), m_limit(limit) {}

    std::optional<TomlPrescanFault> Run()
    {
        while (m_at < m_text.size())
        {
            const char c = m_text[m_at];
            // A quote opens a string only where a key or a value begins; glued to a word ("5"é") the parser
            // reads on past it, so what follows is scanned as the parser sees it.
            if ((c == '"' || c == '\'') &&
                std::string_view("\n=[,{.").find(m_lastSignificant) != std::string_view::npos)
            {
                SkipString(c);
                m_lastSignificant = c;
                continue;
            }
            if (c == '#')
            {
                SkipComment();
                continue;
            }
            const TextPosition where = m_position;
            if (static_cast<unsigned char>(c) >= 0x80)
            {
                return TomlPrescanFault{where, false};
            }
            if (!Take(c))
            {
                return TomlPrescanFault{where, true};
            }
            if (c != ' ' && c != '\t' && c != '\r')
            {
                m_lastSignificant = c;
            }
            Advance(1);
        }
        return std::nullopt;
    }

  private:
    struct Open
    {
        bool inlineTable; // '{' holds keys; '[' holds values
        int outerDots;    // dots of the key that this bracket is the value of
    };

    // Applies one character outside strings and comments; false once the depth passes the limit.
    bool Take(char c)
    {
        switch (c)
        {
        case '\n':
            if (m_open.empty())
            {
                m_statementStart = true;
                m_keyContext = true;
                m_keyDots = 0;
            }
            return true;
        case '[':
            if (m_statementStart)
            {
                m_inHeader = true;
                m_statementStart = false;
                m_headerDots = 0;
                if (m_text.substr(m_at, 2) == "[[")
                {
                    m_headerDots = 1; // an array of tables adds a level
                    Advance(1);
                }
                return Depth() <= m_limit;
            }
            return OpenBracket(false);
        case '{':
            return OpenBracket(true);
        case ']':
            if (m_inHeader)
            {
                m_inHeader = false;
                m_headerDepth = m_headerDots + 1;
                m_headerDots = 0;
                if (m_text.substr(m_at, 2) == "]]")
                {
                    Advance(1);
                }
                return true;
            }
            CloseBracket();
            return true;
        case '}':
            CloseBracket();
            return true;
        case '.':
            if (m_inHeader)
            {
                ++m_headerDots;
            }
            else if (m_keyContext)
            {
                ++m_keyDots;
            }
            return Depth() <= m_limit;
        case '=':
            m_keyContext = false;
            return true;
        case ',':
            m_keyContext = !m_open.empty() && m_open.back().inlineTable;
            m_keyDots = 0;
            return true;
        default:
            if (c != ' ' && c != '\t' && c != '\r')
            {
                m_statementStart = false;
            }
            return true;
        }
    }

    bool OpenBracket(bool inlineTable)
    {
        m_statementStart = false;
        m_open.push_back({inlineTable, m_keyDots});
        m_baseDots += m_keyDots;
        m_keyDots = 0;
        m_keyContext = inlineTable;
        return Depth() <= m_limit;
    }

    void CloseBracket()
    {
        if (m_open.empty())
        {
            return; // unbalanced: the parser reports it
        }
        m_baseDots -= m_open.back().outerDots;
        m_keyDots = m_open.back().outerDots;
        m_open.pop_back();
        m_keyContext = false;
    }

    // Levels reached here: the table header's, then every dotted key and bracket on the way in.
    int Depth() const
    {
        const int header = m_inHeader ? m_headerDots + 1 : m_headerDepth;
        return header + m_baseDots + m_keyDots + static_cast<int>(m_open.size()) + 1;
    }

    void SkipString(char quote)
    {
        m_statementStart = false;
        const bool multiLine = m_text.substr(m_at, 3) == std::string(3, quote);
        const size_t delimiter = multiLine ? 3 : 1;
        Advance(delimiter);
        while (m_at < m_text.size())
        {
            const char c = m_text[m_at];
            if (c == '\\' && quote == '"')
            {
                Advance(2);
                continue;
            }
            if (c == quote && (!multiLine || m_text.substr(m_at, 3) == std::string(3, quote)))
            {
                Advance(delimiter);
                return;
            }
            if (c == '\n' && !multiLine)
            {
                return; // unterminated: the parser reports it
            }
            Advance(1);
        }
    }

    void SkipComment()
    {
        while (m_at < m_text.size() && m_text[m_at] != '\n')
        {
            Advance(1);
        }
    }

    void Advance(size_t count)
    {
        for (size_t i = 0; i < count && m_at < m_text.size(); ++i, ++m_at)
        {
            if (m_text[m_at] == '\n')
            {
                ++m_position.line;
                m_position.column = 1;
            }
            else
            {
                ++m_position.column;
            }
        }
    }

    std::string_view m_text;
    int m_limit;
    size_t m_at = 0;
    TextPosition m_position;
    std::vector<Open> m_open;
    char m_lastSignificant = '\n'; // the last character outside strings and comments that is not a space
    bool m_statementStart = true;
    bool m_keyContext = true;
    bool m_inHeader = false;
    int m_headerDots = 0;
    int m_headerDepth = 0;
    int m_keyDots = 0;
    int m_baseDots = 0;
};

} // namespace

std::optional<TomlPrescanFault> PrescanToml(std::string_view text, int limit)
{
    return NestingScan(text, limit).Run();
}

} // namespace sf::core::detail
