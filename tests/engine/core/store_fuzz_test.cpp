// The store loaders fed mutated and generated files: valid files with bits flipped, bytes inserted, cut or
// repeated, TOML tokens spliced in, values of other types, nesting tens of thousands deep, files past the size
// limit, other encodings. Every input is either loaded, leaving the file as it was, or refused with one clean
// message line and kept aside byte for byte; what loads writes back to a file that loads the same.
//
// `make test` runs a brief, fixed-seed pass. A long run on demand:
//   SF_STORE_FUZZ_ITERATIONS=200000 SF_STORE_FUZZ_SEED=7 build/ci/tests/engine/core/sf_core_tests
//       --gtest_filter='StoreFuzz.*'

#include "engine/core/file_system.h"
#include "engine/core/internal/toml_prescan.h"
#include "engine/core/preference_store.h"
#include "engine/core/settings.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace sf::core
{
namespace
{

// The test alternates between the two store kinds, so each gets 750 inputs.
constexpr int kBriefIterations = 1500;

// Unset and empty variables both give the fallback. Text that does not start with a number becomes
// 0 through atoi; as an iteration count that runs nothing and fails the final check on loaded
// inputs.
int FromEnvironment(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

// Makes the inputs: seeds that are valid files, and the ways of damaging them.
class InputMaker
{
  public:
    // All choices come from this one generator, so a seed replays the same inputs with the same
    // build. Adding, removing or reordering a draw changes the inputs that follow it, and another
    // standard library may map the same seed to other values.
    explicit InputMaker(uint32_t seed) : m_random(seed) {}

    // Damages a valid file one to four times, each mutation working on the result of the last. The
    // kind of file is drawn without regard to the store that will read it, so a store also gets
    // files written for the other one.
    std::string Next()
    {
        std::string text = Pick(2) == 0 ? ValidProgress() : ValidSettings();
        const int mutations = 1 + Pick(4);
        for (int i = 0; i < mutations; ++i)
        {
            Mutate(text);
        }
        return text;
    }

  private:
    // Gives 0 to count - 1. The count must be at least 1, since a distribution from 0 to -1 is not
    // valid.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }
    size_t At(const std::string& text)
    {
        // Empty text gives position 0, which insert, erase and substr accept. Otherwise the result
        // is an existing character, never the position past the end.
        return text.empty() ? 0 : static_cast<size_t>(Pick(static_cast<int>(text.size())));
    }

    // Several of these need quotes or escapes as TOML keys: those with spaces, dots, a quote, a
    // tab or non-ASCII letters, and the empty one.
    std::string Key()
    {
        static const char* const kKeys[] = {
            "LevelOpen",         "Tank1",    "Robot", "best time", "name.with.dots", "quote\"d",
            "\xc3\xa9t\xc3\xa9", "tab\tkey", "",      "k"};
        return kKeys[Pick(static_cast<int>(std::size(kKeys)))];
    }

    // Lets the store's own writer produce the text, so the seed follows whatever format the store
    // uses. The path is a dummy, as the store is only serialized here, not loaded or saved.
    std::string ValidProgress()
    {
        PosixFileSystem unused;
        PreferenceStore store(unused, "unused");
        const int values = Pick(8);
        for (int i = 0; i < values; ++i)
        {
            switch (Pick(3))
            {
            case 0:
                // The appended index keeps the keys distinct even when the same name is drawn
                // twice. Half of the values are 0 to 6, the others any 32-bit pattern, negative
                // ones included.
                store.SetInt(Key() + std::to_string(i), Pick(2) == 0 ? Pick(7) : static_cast<int>(m_random()));
                break;
            case 1:
                store.SetFloat(Key() + std::to_string(i), std::uniform_real_distribution<float>(-1e6f, 1e6f)(m_random));
                break;
            default:
                // Puts TOML syntax inside a string value, which the writer has to escape for the
                // file to read back.
                store.SetString(Key() + std::to_string(i), Token() + Key());
                break;
            }
        }
        return store.Serialize();
    }

    // Check declares only audio.music_volume and display.pause_on_focus_loss, so the other keys
    // here go through the loader as unknown ones.
    std::string ValidSettings()
    {
        static const char* const kFiles[] = {
            "[audio]\nmusic_volume = 0.5\neffects_volume = 2.0\n",
            "[display]\npause_on_focus_loss = false\n\n[web]\nrating_url = \"https://example.org/r\"\n",
            "audio.master_volume = 0.25\nscreen.scale = 3\n",
            "[input.bindings]\nfire = \"mouse1\"\njump = [\"space\", \"pad-a\"]\n",
        };
        return kFiles[Pick(static_cast<int>(std::size(kFiles)))];
    }

    std::string Token()
    {
        static const char* const kTokens[] = {
            "[",
            "]",
            "{",
            "}",
            "[[",
            "]]",
            ".",
            "=",
            "\"",
            "'",
            "'''",
            "\"\"\"",
            "#",
            "\n",
            "\r\n",
            ",",
            "\\u0000",
            "\\",
            "1e400",
            "nan",
            "-inf",
            "1979-05-27T07:32:00Z",
            "true",
            "0x7fffffffffffffff",
            "9223372036854775808",
            "-0.0",
            "\xef\xbb\xbf",
            "\xff\xfe",
            "\xc0\x80",
            "\xed\xa0\x80",
            "\x1b[2J",
            "\x07",
            std::string(1, '\0').c_str(),
            "\xe2\x80\xae",
            "a.b.c",
            "x = 1\n",
            "[values]\n",
            "count = 99\n",
            "format = 1\n",
            "format = 2\n",
        };
        return kTokens[Pick(static_cast<int>(std::size(kTokens)))];
    }

    std::string Nested()
    {
        // One time in four the depth ranges up to 60000, otherwise up to 64, so inputs fall near
        // small limits as well as far past them.
        const size_t depth = static_cast<size_t>(1 + Pick(Pick(4) == 0 ? 60000 : 64));
        std::string out;
        // Four ways to nest, each well formed by itself, so that depth is what the loader has to
        // judge. At depth 2 they are [a.a.a], k.k.k = 1, v = [[]] and v = {a = {a = 1}}.
        switch (Pick(4))
        {
        case 0:
            out = "[a";
            for (size_t i = 0; i < depth; ++i)
            {
                out += ".a";
            }
            out += "]\nx = 1\n";
            break;
        case 1:
            for (size_t i = 0; i < depth; ++i)
            {
                out += "k.";
            }
            out += "k = 1\n";
            break;
        case 2:
            out = "v = " + std::string(depth, '[') + std::string(depth, ']') + "\n";
            break;
        default:
            out = "v = ";
            for (size_t i = 0; i < depth; ++i)
            {
                out += "{a = ";
            }
            out += "1" + std::string(depth, '}') + "\n";
            break;
        }
        return out;
    }

    // Each of these is a valid TOML value, so a swap can leave a file that still parses and reach
    // the loader's handling of types and ranges.
    std::string OtherValue()
    {
        static const char* const kValues[] = {"3.0",     "\"5\"",      "true",     "[1, 2]",
                                              "{a = 1}", "1979-05-27", "07:32:00", "-9223372036854775808",
                                              "1e38",    "+inf"};
        return kValues[Pick(static_cast<int>(std::size(kValues)))];
    }

    void Mutate(std::string& text)
    {
        switch (Pick(10))
        {
        case 0:
            if (!text.empty())
            {
                text[At(text)] = static_cast<char>(text[At(text)] ^ (1 << Pick(8)));
            }
            break;
        case 1:
            text.insert(At(text), 1, static_cast<char>(Pick(256)));
            break;
        case 2:
        {
            const size_t from = At(text);
            // Removes up to 15 bytes; erase stops at the end of the text if fewer are left.
            text.erase(from, static_cast<size_t>(Pick(16)));
            break;
        }
        case 3:
        {
            // Drawn once, so the copies land right at the chunk they repeat. Up to 49 copies of 1
            // to 12 bytes can duplicate keys and headers or pile up brackets.
            const size_t from = At(text);
            const std::string chunk = text.substr(from, static_cast<size_t>(1 + Pick(12)));
            for (int copies = Pick(50); copies > 0; --copies)
            {
                text.insert(from, chunk);
            }
            break;
        }
        case 4:
            text.insert(At(text), Token());
            break;
        case 5:
            // At the front the nested text comes before any table header; at the end it falls into
            // whichever table is open last.
            text.insert(Pick(2) == 0 ? 0 : text.size(), Nested());
            break;
        case 6:
        {
            // Searches from a random position, so any assignment may be hit. When no equals sign
            // follows, the text stays as it is.
            const size_t equals = text.find('=', At(text));
            if (equals != std::string::npos)
            {
                const size_t end = text.find('\n', equals);
                // Replaces what lies between the equals sign and the line break, or the end of the
                // text. In "a = 1\n" the sign is at 2 and the break at 5, so 5 - 2 - 1 = 2
                // characters go and the break stays.
                text.replace(equals + 1, end == std::string::npos ? std::string::npos : end - equals - 1,
                             " " + OtherValue());
            }
            break;
        }
        case 7:
            // Drawn for about one mutation in 400, as each such input is larger than
            // kMaxReadFileBytes. The filler is a comment, so its size and not its syntax is what
            // is tested.
            if (Pick(40) == 0)
            {
                text += "#" + std::string(kMaxReadFileBytes, 'x') + "\n"; // past the size limit
            }
            break;
        case 8:
        {
            std::string wide; // UTF-16LE, as an editor on another system may save it
            for (const char c : text)
            {
                wide += c;
                wide += '\0';
            }
            // Half of the wide inputs start with a byte order mark and half do not, so the loader
            // also meets the encoding without that hint.
            text = Pick(2) == 0 ? "\xff\xfe" + wide : wide;
            break;
        }
        default:
        {
            std::string crlf;
            for (const char c : text)
            {
                // Every line feed gets a carriage return, even one that already had it, so a
                // second pass gives two in a row.
                crlf += c == '\n' ? "\r\n" : std::string(1, c);
            }
            text = crlf;
            break;
        }
        }
    }

    std::mt19937 m_random;
};

class StoreFuzz : public testing::Test
{
  protected:
    // One folder serves the whole run. Files left from the previous input would be counted by
    // KeptAside as belonging to the current one.
    void Empty()
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
        {
            std::filesystem::remove(entry.path());
        }
    }

    std::optional<std::string> Read(const std::filesystem::path& path)
    {
        Result<std::string> text = m_posix.ReadFile(path);
        // A file that cannot be read becomes nullopt, which compares unequal to any input, so a
        // missing file fails the check instead of ending the run.
        return text ? std::optional<std::string>(text.Value()) : std::nullopt;
    }

    /// Contents of the files kept aside beside `file`.
    std::vector<std::string> KeptAside(const std::filesystem::path& file)
    {
        std::vector<std::string> kept;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
        {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. It accepts names beginning "settings.toml.corrupt-" and passes over the live
            // file.
            if (entry.path().filename().string().rfind(file.filename().string() + ".corrupt-", 0) == 0)
            {
                // Read with a plain stream, which has no size limit, because a kept file may be
                // longer than kMaxReadFileBytes.
                std::ifstream in(entry.path(), std::ios::binary);
                kept.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        }
        return kept;
    }

    /// Loads `input` as the file of one store kind and checks the outcome; true when it loaded.
    bool Check(const std::string& input, bool settingsFile)
    {
        Empty();
        const std::filesystem::path file = m_folder.Path() / (settingsFile ? "settings.toml" : "progress.toml");
        std::ofstream(file, std::ios::binary) << input;
        test::LogCapture log;
        bool loaded = false;
        std::string rewritten;
        if (settingsFile)
        {
            Settings settings(m_posix, file);
            settings.DeclareFloat("audio.music_volume", 0.7f, 0.0f, 1.0f);
            settings.DeclareBool("display.pause_on_focus_loss", true);
            settings.Load();
            // Loading settings is judged by the log: no corrupt message means the file was
            // accepted, even if single values were clamped or ignored.
            loaded = log.Count(kLogSettingsCorrupt) == 0;
        }
        else
        {
            PreferenceStore store(m_posix, file);
            // Any source other than File counts as refused, and the checks below then expect a
            // message and a kept copy.
            loaded = store.Load() == PreferenceSource::File;
            rewritten = store.Serialize();
        }
        for (const test::CapturedLog& line : log.Lines())
        {
            // Control characters from the input could break up the log line or act on a terminal.
            // The cast matters where char is signed: a UTF-8 byte such as 0xc3 would be negative
            // there and wrongly count as below 0x20.
            const bool clean = std::none_of(line.message.begin(), line.message.end(),
                                            [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
            EXPECT_TRUE(clean) << line.message;
            // Keeps a message from quoting a huge input in full; the failure text is cut for the
            // same reason.
            EXPECT_LT(line.message.size(), 1000U) << line.message.substr(0, 200);
        }
        if (loaded)
        {
            EXPECT_EQ(Read(file), input) << "a file that loads is left as it was";
            EXPECT_TRUE(KeptAside(file).empty());
        }
        else
        {
            EXPECT_FALSE(log.Lines().empty()) << "a refused file is named in a message";
            const std::vector<std::string> kept = KeptAside(file);
            EXPECT_EQ(kept.size(), 1U);
            EXPECT_TRUE(!kept.empty() && kept.front() == input) << "the refused file is kept byte for byte";
        }
        if (loaded && !settingsFile)
        {
            // What loaded saves to a file that loads back to the same values.
            Empty();
            std::ofstream(file, std::ios::binary) << rewritten;
            PreferenceStore again(m_posix, file);
            EXPECT_EQ(again.Load(), PreferenceSource::File) << rewritten.substr(0, 400);
            // Compares the two serialized forms, not the original input, whose layout the writer
            // need not reproduce. One pass through the writer must give text that stays the same
            // on the next.
            EXPECT_EQ(again.Serialize(), rewritten);
        }
        return loaded;
    }

    test::TempFolder m_folder;
    PosixFileSystem m_posix;
};

TEST_F(StoreFuzz, EveryInputLoadsOrIsRefusedAndKept)
{
    const int iterations = FromEnvironment("SF_STORE_FUZZ_ITERATIONS", kBriefIterations);
    const auto seed = static_cast<uint32_t>(FromEnvironment("SF_STORE_FUZZ_SEED", 18));
    InputMaker maker(seed);
    int loaded = 0;
    const auto start = std::chrono::steady_clock::now();
    // Stops at the first input that fails, since Check itself carries on after a failed
    // expectation. The trace then names the one input and seed to replay.
    for (int i = 0; i < iterations && !HasFailure(); ++i)
    {
        const std::string input = maker.Next();
        SCOPED_TRACE(testing::Message() << "input " << i << " (seed " << seed << "), " << input.size() << " bytes");
        // Odd inputs go to the settings store and even ones to the preference store.
        loaded += Check(input, i % 2 == 1) ? 1 : 0;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lower bound on the time avoids a division by zero when the run is too short to measure.
    std::cout << "[ store fuzz ] " << iterations << " inputs, " << loaded << " loaded, "
              << static_cast<int>(iterations / std::max(seconds, 1e-9)) << " executions/s\n";
    // Both outcomes must be reached, or the inputs test nothing.
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, iterations);
}

// The scan before parsing must never let through what the parser would nest deeper than the limit.
TEST(StoreFuzzNesting, GeneratedNestingIsBoundedExactlyEnough)
{
    struct Row
    {
        std::string text;
        bool refused;
    };
    // Repeats open, then adds inner, then repeats close. With "k.", an empty close and levels of 2
    // it gives "k.k.k = 1" from the inner text "k = 1".
    const auto deep = [](int levels, const std::string& open, const std::string& close, const std::string& inner)
    {
        std::string out;
        for (int i = 0; i < levels; ++i)
        {
            out += open;
        }
        out += inner;
        for (int i = 0; i < levels; ++i)
        {
            out += close;
        }
        return out;
    };
    // Taken from the scanner's own constant, so the rows move along if the limit changes.
    const int limit = detail::kMaxTomlNesting;
    // Depth adds up along one path: a header and a key of about half the limit each are refused
    // together. Two dotted keys side by side in an inline table do not add up, so that row passes.
    // Brackets inside strings and comments are not nesting, however many there are.
    const Row rows[] = {
        {"v = " + deep(limit - 1, "[", "]", ""), false},
        {"v = " + deep(limit + 1, "[", "]", ""), true},
        {"v = " + deep(limit + 1, "{a = ", "}", "1"), true},
        {deep(limit + 1, "k.", "", "k = 1"), true},
        {"[" + deep(limit + 1, "t.", "", "t") + "]", true},
        {"[[" + deep(limit + 1, "t.", "", "t") + "]]", true},
        {"[" + deep(limit / 2, "t.", "", "t") + "]\n" + deep(limit / 2, "k.", "", "k = 1"), true},
        {"v = {" + deep(limit / 2, "a.", "", "a") + " = 1, " + deep(limit / 2 + 1, "b.", "", "b") + " = 2}", false},
        {"v = \"" + std::string(10000, '[') + "\"", false},
        {"v = '''" + std::string(10000, '{') + "'''", false},
        {"# " + std::string(10000, '[') + "\nv = 1", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text.substr(0, 80));
        const std::optional<detail::TomlPrescanFault> fault = detail::PrescanToml(row.text, limit);
        EXPECT_EQ(fault.has_value(), row.refused);
        // A refusal must be for depth, so a row cannot pass because the scan stumbled over
        // something else.
        EXPECT_TRUE(!fault || fault->tooDeep);
    }
}

} // namespace
} // namespace sf::core
