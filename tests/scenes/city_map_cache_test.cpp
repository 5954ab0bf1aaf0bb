// The city's map pictures kept on disk: a kept picture is the painted one, pixel for pixel, and a later load reads it
// without painting; a damaged file or one of another city or version is logged once and painted again; a folder that
// cannot be written leaves the picture painted.

#include "engine/core/file_system.h"
#include "scenes/city_looks.h"
#include "scenes/city_map.h"
#include "scenes/city_map_cache.h"
#include "scenes/city_world.h"
#include "support/faulty_file_system.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace sf::scenes
{
namespace
{

// A coarse picture: the file's handling does not depend on the size, and a small one paints quickly.
constexpr CityMapArea kSmall{.sizePx = 192};

// Each test gets its own empty folder and its own log, so no picture or log line is left over from
// another test. Everything the cache does on disk through m_fs can be counted or made to fail.
class CityMapCache : public ::testing::Test
{
  protected:
    // The path under test: the cache is given the fixture's folder and file system, and either
    // reads the picture or paints and keeps it.
    render::Image Load(CityLook look = CityLook::Dusk, const CityMapArea& area = kSmall)
    {
        return CachedCityMap(m_folder.Path(), m_fs, GetCityLayout(), DescribeCityLook(look), area);
    }
    // The file that Load uses for the same look and area. Both have to be given the same
    // arguments, since either one changes the key and so the name.
    std::filesystem::path FileOf(CityLook look = CityLook::Dusk, const CityMapArea& area = kSmall) const
    {
        return CityMapFile(m_folder.Path(), CityMapKey(GetCityLayout(), DescribeCityLook(look), area));
    }

    test::TempFolder m_folder;
    core::PosixFileSystem m_posix;
    // Built on m_posix, which must stay declared above it because members are initialised in the
    // order of their declaration.
    test::FaultyFileSystem m_fs{m_posix};
    test::LogCapture m_log;
};

TEST_F(CityMapCache, AKeptPictureIsThePaintedOneAndIsReadWithoutPainting)
{
    const CityMapArea full{};
    // Painted directly, past the cache, as the picture that both loads have to match.
    const render::Image painted = PaintCityMap(GetCityLayout(), DescribeCityLook(CityLook::Night), full);
    const render::Image first = Load(CityLook::Night, full);
    EXPECT_TRUE(std::filesystem::exists(FileOf(CityLook::Night, full)));
    // The first load opened a file to write the picture. Clearing the counts leaves only the calls
    // of the second load.
    m_fs.ResetCounts();
    const render::Image read = Load(CityLook::Night, full);
    EXPECT_EQ(m_fs.Calls(test::FileOp::Open), 0) << "read back, not painted and written again";
    for (const render::Image* picture : {&first, &read})
    {
        EXPECT_EQ(picture->width, painted.width);
        EXPECT_EQ(picture->height, painted.height);
        // Compared inside EXPECT_TRUE so that a failure does not print every pixel of two large
        // pictures.
        EXPECT_TRUE(picture->pixels == painted.pixels);
    }
    // Finding no file on the first load is normal and must not be logged as damage.
    EXPECT_EQ(m_log.Lines().size(), 0u);
}

TEST_F(CityMapCache, EachLookAndSizeIsAPictureOfItsOwn)
{
    EXPECT_NE(FileOf(CityLook::Day), FileOf(CityLook::Night));
    EXPECT_NE(FileOf(CityLook::Day), FileOf(CityLook::Day, CityMapArea{.sizePx = 96}));
    // Only one field differs from the night look, so the key has to come from what the description
    // holds, not just from which look was asked for.
    CityLookDesc lampsOff = DescribeCityLook(CityLook::Night);
    lampsOff.streetLightsOn = false;
    EXPECT_NE(CityMapKey(GetCityLayout(), lampsOff, kSmall),
              CityMapKey(GetCityLayout(), DescribeCityLook(CityLook::Night), kSmall));
    EXPECT_NE(CityMapKey(CityLayout::Generate(kCitySeed + 1), DescribeCityLook(CityLook::Day), kSmall),
              CityMapKey(GetCityLayout(), DescribeCityLook(CityLook::Day), kSmall));
    const render::Image day = Load(CityLook::Day);
    // Both looks are kept in the same folder by now. If they shared a file, this load would return
    // the day's picture.
    const render::Image night = Load(CityLook::Night);
    EXPECT_FALSE(day.pixels == night.pixels);
}

// One way to spoil a kept file. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct Damage
{
    const char* name;
    std::function<void(std::string& bytes)> apply;
};

class CityMapCacheDamage : public CityMapCache, public testing::WithParamInterface<Damage>
{
};

// Three loads: the first writes the file, the second finds it damaged, paints and writes it again,
// and the third reads the mended file without a further log line.
TEST_P(CityMapCacheDamage, IsLoggedOnceAndPaintedAgain)
{
    const render::Image painted = Load();
    const std::filesystem::path file = FileOf();
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    GetParam().apply(bytes);
    // Truncating matters for the cases that shorten the file, as the old tail would otherwise
    // remain. The unnamed stream closes at the end of the statement, so the bytes are on disk
    // before the next load.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    EXPECT_TRUE(Load().pixels == painted.pixels);
    EXPECT_EQ(m_log.Count("city.map-cache-damaged"), 1);
    m_fs.ResetCounts();
    EXPECT_TRUE(Load().pixels == painted.pixels);
    EXPECT_EQ(m_fs.Calls(test::FileOp::Open), 0) << "the file is whole again";
    EXPECT_EQ(m_log.Lines().size(), 1u);
}

// The fixed offsets 15, 20 and 24 follow the layout of the file's header, so a change of that
// layout has to move them too. The changes by XOR always alter the byte, whatever it held.
INSTANTIATE_TEST_SUITE_P(Files, CityMapCacheDamage,
                         testing::Values(Damage{"empty", [](std::string& b) { b.clear(); }},
                                         Damage{"cut_in_the_header", [](std::string& b) { b.resize(20); }},
                                         Damage{"cut_in_the_pixels", [](std::string& b) { b.resize(b.size() / 2); }},
                                         Damage{"longer", [](std::string& b) { b += "tail"; }},
                                         Damage{"a_pixel_changed", [](std::string& b) { b[b.size() / 2] ^= 0x40; }},
                                         Damage{"another_key", [](std::string& b) { b[24] ^= 1; }},
                                         Damage{"an_impossible_width", [](std::string& b) { b[15] = 0x7f; }}),
                         [](const testing::TestParamInfo<Damage>& row) { return std::string(row.param.name); });

TEST_F(CityMapCache, AFolderThatCannotBeWrittenIsLoggedAndThePictureStillPainted)
{
    // From the first call on, every Open fails with EACCES, so trying again does not help the
    // cache either.
    m_fs.Inject({.op = test::FileOp::Open, .nth = 1, .errorNumber = EACCES, .persistent = true});
    const render::Image painted = Load();
    EXPECT_TRUE(painted.IsValid());
    EXPECT_TRUE(painted.pixels == PaintCityMap(GetCityLayout(), DescribeCityLook(CityLook::Dusk), kSmall).pixels);
    // A failed write must not leave a file behind that a later load would take for a kept picture.
    EXPECT_FALSE(std::filesystem::exists(FileOf()));
    EXPECT_EQ(m_log.Count("city.map-cache-unwritable"), 1);
}

TEST_F(CityMapCache, WithoutAFolderThePictureIsPainted)
{
    const render::Image painted =
        CachedCityMap(std::nullopt, m_fs, GetCityLayout(), DescribeCityLook(CityLook::Fog), kSmall);
    EXPECT_TRUE(painted.pixels == PaintCityMap(GetCityLayout(), DescribeCityLook(CityLook::Fog), kSmall).pixels);
    // With no folder there is nowhere to keep the picture, so no file may even be opened.
    EXPECT_EQ(m_fs.Calls(test::FileOp::Open), 0);
}

} // namespace
} // namespace sf::scenes
