/*
 * Runs the settings store against real files in a temporary folder: defaults, saving, clamping,
 * wrong types, unknown keys and text that does not parse. Declaring a key supplies the type,
 * default and range that its value is checked against, so the fixture keys are declared before
 * loading. The tests write raw text or set values, then look at the getters, the saved text or the
 * ids of logged messages.
 */
#include "engine/core/atomic_write.h"
#include "engine/core/file_system.h"
#include "engine/core/settings.h"
#include "support/assert_trap.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace sf::core
{
namespace
{

// Keys of a made-up owner, standing in for the audio and display code that declares the real ones.
void DeclareFixtureKeys(Settings& settings)
{
    // The numbers after a key are its default, minimum and maximum, so volume starts at 0.8 and is
    // clamped to 0 to 1.
    settings.DeclareFloat("sound.volume", 0.8f, 0.0f, 1.0f);
    settings.DeclareInt("screen.scale", 2, 1, 4);
    settings.DeclareBool("screen.full", false);
    settings.DeclareString("links.home", "https://example.org/");
}

class SettingsTest : public testing::Test
{
  protected:
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // a Load. Opening it also discards what the file held before.
    void WriteRaw(std::string_view text) { std::ofstream(m_file, std::ios::binary) << text; }

    // Must be declared before m_file, whose initializer reads the folder's path.
    test::TempFolder m_folder;
    PosixFileSystem m_posix;
    std::filesystem::path m_file = m_folder.Path() / "settings.toml";
};

TEST_F(SettingsTest, DefaultsHoldWithoutAFile)
{
    Settings settings(m_posix, m_file);
    DeclareFixtureKeys(settings);
    settings.Load();
    EXPECT_EQ(settings.GetFloat("sound.volume"), 0.8f);
    EXPECT_EQ(settings.GetInt("screen.scale"), 2);
    EXPECT_FALSE(settings.GetBool("screen.full"));
    EXPECT_EQ(settings.GetString("links.home"), "https://example.org/");
    EXPECT_FALSE(settings.IsDirty());
}

TEST_F(SettingsTest, FileHoldsOnlyChangedKeysAndReadsBack)
{
    Settings settings(m_posix, m_file);
    DeclareFixtureKeys(settings);
    settings.Load();
    settings.SetFloat("sound.volume", 0.25f);
    settings.SetBool("screen.full", true);
    settings.SetInt("screen.scale", 3);
    settings.SetInt("screen.scale", 2); // back to the default: not written
    // Set to its own default, so like scale it must leave no trace in the file.
    settings.SetString("links.home", "https://example.org/");
    ASSERT_TRUE(settings.IsDirty());
    ASSERT_TRUE(settings.Save());
    EXPECT_FALSE(settings.IsDirty());

    const std::string text = m_posix.ReadFile(m_file).Value();
    EXPECT_NE(text.find("volume = 0.25"), std::string::npos) << text;
    EXPECT_NE(text.find("full = true"), std::string::npos) << text;
    EXPECT_EQ(text.find("scale"), std::string::npos) << text;
    EXPECT_EQ(text.find("links"), std::string::npos) << text;

    Settings reloaded(m_posix, m_file);
    DeclareFixtureKeys(reloaded);
    reloaded.Load();
    EXPECT_EQ(reloaded.GetFloat("sound.volume"), 0.25f);
    EXPECT_TRUE(reloaded.GetBool("screen.full"));
    EXPECT_EQ(reloaded.GetInt("screen.scale"), 2);

    // Resetting drops the stored value, so the next save no longer writes the key.
    reloaded.ResetToDefault("screen.full");
    ASSERT_TRUE(reloaded.Save());
    EXPECT_EQ(m_posix.ReadFile(m_file).Value().find("full"), std::string::npos);
    // The first save's text was read before the second save replaced it, so the backup must match
    // it exactly.
    EXPECT_EQ(m_posix.ReadFile(BackupPathFor(m_file)).Value(), text); // saved through the atomic write
}

TEST_F(SettingsTest, LoadClampsNumbersAndKeepsDefaultsForWrongTypes)
{
    // Two numbers out of range and two values of the wrong type. 3.5 is clamped to 1.0 and -7 to
    // 1, while a string for a bool and a number for a string leave the defaults, which gives two
    // messages of each kind.
    WriteRaw("[sound]\nvolume = 3.5\n\n[screen]\nscale = -7\nfull = \"yes\"\n\n[links]\nhome = 42\n");
    test::LogCapture log;
    Settings settings(m_posix, m_file);
    DeclareFixtureKeys(settings);
    settings.Load();
    EXPECT_EQ(settings.GetFloat("sound.volume"), 1.0f);
    EXPECT_EQ(settings.GetInt("screen.scale"), 1);
    EXPECT_FALSE(settings.GetBool("screen.full"));
    EXPECT_EQ(settings.GetString("links.home"), "https://example.org/");
    EXPECT_EQ(log.Count(kLogSettingsClamped), 2);
    EXPECT_EQ(log.Count(kLogSettingsInvalidValue), 2);
    for (const test::CapturedLog& line : log.Lines())
    {
        if (line.id == kLogSettingsClamped && line.message.find("volume") != std::string::npos)
        {
            EXPECT_NE(line.message.find("settings.toml:2:10"), std::string::npos) << line.message;
        }
    }

    // Setters clamp too; a whole number in the file is a valid float.
    settings.SetFloat("sound.volume", -2.0f);
    EXPECT_EQ(settings.GetFloat("sound.volume"), 0.0f);
    // The dotted form names the same key as volume under [sound], and 0 is written as an integer.
    WriteRaw("sound.volume = 0\n");
    settings.Load();
    EXPECT_EQ(settings.GetFloat("sound.volume"), 0.0f);
}

TEST_F(SettingsTest, UnknownKeysAreReportedAndKeptAndLateDeclarationsGetTheirValue)
{
    WriteRaw("[sound]\nvolume = 0.5\nmystery = 1\n\n[later]\nflag = true\n");
    test::LogCapture log;
    Settings settings(m_posix, m_file);
    DeclareFixtureKeys(settings);
    settings.Load();
    EXPECT_EQ(settings.GetFloat("sound.volume"), 0.5f);

    settings.DeclareBool("later.flag", false); // declared by code that starts after the load
    EXPECT_TRUE(settings.GetBool("later.flag"));

    settings.ReportUnknownKeys();
    // Only sound.mystery is left to report, because later.flag was declared before this call.
    // Reporting earlier would have counted both.
    EXPECT_EQ(log.Count(kLogSettingsUnknownKey), 1);
    EXPECT_FALSE(settings.IsDeclared("sound.mystery"));
    // A change elsewhere writes the file again: the key no code knows stays as the player wrote it.
    settings.SetFloat("sound.volume", 0.25f);
    ASSERT_TRUE(settings.Save());
    const std::string text = m_posix.ReadFile(m_file).Value();
    EXPECT_NE(text.find("mystery = 1"), std::string::npos) << text;
    EXPECT_NE(text.find("flag = true"), std::string::npos) << text;
    EXPECT_NE(text.find("volume = 0.25"), std::string::npos) << text;
}

TEST_F(SettingsTest, UndeclaredOrMistypedAccessAsserts)
{
#if defined(NDEBUG) && !defined(SF_ASSERTS_ON)
    // Skipping returns from the test, so the wrong accesses below do not run without asserts.
    GTEST_SKIP() << "SF_ASSERT is compiled out in this build";
#endif
    Settings settings(m_posix, m_file);
    DeclareFixtureKeys(settings);
    // Expects three asserts: a float read as an int, an unknown key read and an unknown key
    // written. The trapped getters carry on and return zero.
    test::ExpectAssert expect(3);
    EXPECT_EQ(settings.GetInt("sound.volume"), 0);
    EXPECT_EQ(settings.GetFloat("no.such.key"), 0.0f);
    settings.SetBool("no.such.key", true);
}

TEST_F(SettingsTest, UnparsableFileIsMovedAsideAndDefaultsLoad)
{
    // The missing bracket spoils the whole file, so even the well-formed volume line is not used
    // and 0.8 comes back.
    WriteRaw("[sound\nvolume = 0.5\n");
    test::LogCapture log;
    Settings settings(m_posix, m_file);
    DeclareFixtureKeys(settings);
    settings.Load();
    EXPECT_EQ(settings.GetFloat("sound.volume"), 0.8f);
    ASSERT_EQ(log.Count(kLogSettingsCorrupt), 1);
    EXPECT_FALSE(std::filesystem::exists(m_file));
    EXPECT_TRUE(settings.IsSavingEnabled());
}

} // namespace
} // namespace sf::core
