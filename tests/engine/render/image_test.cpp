/*
 * Exercises image halving, PNG saving and loading, and the texture cache against small images
 * whose pixels are known in advance. The fixture gives each of its tests a scratch folder and
 * removes it afterwards, so file tests work only below m_dir, apart from one device check.
 * Successful paths save an image first and then load it, directly or through AssetCache, while
 * failing paths compare error codes and look for the path in the message.
 */
#include "engine/render/asset_cache.h"
#include "engine/render/image.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace sf::render
{
namespace
{

// The folder is named after the running test, so tests of this fixture do not share files within a
// run.
class ImageFile : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The error_code overloads report through ec instead of throwing. A folder left by an
        // earlier run is no error for create_directories, and a fatal failure here makes gtest
        // skip the test body.
        std::error_code ec;
        m_dir = std::filesystem::temp_directory_path(ec) /
                ("sf_image_test_" + std::to_string(testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir, ec);
        ASSERT_FALSE(ec) << ec.message();
    }
    void TearDown() override
    {
        // The result is ignored on purpose of the overload: failed cleanup neither throws nor
        // fails a test that passed.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::filesystem::path m_dir;
};

TEST(HalveImage, EachPixelIsTheMeanOfTheBlockItCoversDownToOnePixel)
{
    // The two 2x2 blocks have easy means: the left holds two white pixels of four, 2/4 = 0.5, the
    // right one red pixel of four, 1/4 = 0.25.
    Image image = Image::Solid(4, 2, core::Vec4(0.0f));
    image.SetPixel(0, 0, core::Vec4(1.0f));
    image.SetPixel(1, 1, core::Vec4(1.0f));
    image.SetPixel(3, 0, core::Vec4(1.0f, 0.0f, 0.0f, 1.0f));
    const Image half = HalveImage(image);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    ASSERT_TRUE(half.IsValid());
    const core::Vec4 left = half.GetPixel(0, 0);
    const core::Vec4 right = half.GetPixel(1, 0);
    EXPECT_NEAR(left.x, 0.5f, 0.01f);
    EXPECT_NEAR(left.w, 0.5f, 0.01f);
    EXPECT_NEAR(right.x, 0.25f, 0.01f);
    EXPECT_NEAR(right.y, 0.0f, 0.01f);
    // The first call averages 0.5 and 0.25 into one pixel of 0.375. The second must leave a 1x1
    // image as it is rather than shrink it to zero.
    const Image last = HalveImage(HalveImage(half));
    EXPECT_EQ(last.width, 1);
    EXPECT_EQ(last.height, 1);
    EXPECT_NEAR(last.GetPixel(0, 0).x, 0.375f, 0.01f);
}

TEST_F(ImageFile, PngRoundTripKeepsEveryPixel)
{
    Image image = Image::Solid(5, 3, core::Vec4(0.0f));
    image.SetPixel(0, 0, core::Vec4(1, 0, 0, 1));
    image.SetPixel(4, 2, core::Vec4(0, 0, 1, 0.5f));
    const std::string path = (m_dir / "shot.png").string();
    ASSERT_TRUE(SavePng(image, path).IsOk());
    const Result<Image> loaded = LoadImageFile(path);
    ASSERT_TRUE(loaded.IsOk()) << loaded.GetError().message;
    EXPECT_EQ(loaded.Value().width, 5);
    EXPECT_EQ(loaded.Value().height, 3);
    EXPECT_EQ(loaded.Value().pixels, image.pixels);
}

TEST_F(ImageFile, FailuresNameThePathAndKind)
{
    const std::string missing = (m_dir / "missing.png").string();
    const Result<Image> notFound = LoadImageFile(missing);
    ASSERT_FALSE(notFound.IsOk());
    EXPECT_EQ(notFound.GetError().code, ErrorCode::NotFound);
    EXPECT_NE(notFound.GetError().message.find(missing), std::string::npos);

    // SavePng does not create parent folders, so a path two missing levels deep fails on writing.
    const std::string noFolder = (m_dir / "no" / "such" / "dir.png").string();
    const Status write = SavePng(Image::Solid(2, 2, core::Vec4(1)), noFolder);
    ASSERT_FALSE(write.IsOk());
    EXPECT_EQ(write.GetError().code, ErrorCode::IoError);
    EXPECT_NE(write.GetError().message.find(noFolder), std::string::npos);

    EXPECT_EQ(SavePng(Image{}, (m_dir / "empty.png").string()).GetError().code, ErrorCode::InvalidInput);

    // A name cut by a NUL byte would write another file than the one asked for.
    const std::string withNul = (m_dir / "shot").string() + std::string(1, '\0') + ".png";
    EXPECT_EQ(SavePng(Image::Solid(2, 2, core::Vec4(1)), withNul).GetError().code, ErrorCode::InvalidInput);
    // A C string ends at the NUL, so a save that let the name through would have created "shot".
    EXPECT_FALSE(std::filesystem::exists(m_dir / "shot"));
    // A device (a full disk stands behind /dev/full) is never written over or reported as written.
    EXPECT_FALSE(SavePng(Image::Solid(2, 2, core::Vec4(1)), "/dev/full").IsOk());
    // Catches a save that replaces its target by deleting or renaming, which would leave a regular
    // file here.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));

    const uint8_t garbage[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(DecodeImage(garbage).GetError().code, ErrorCode::ParseError);
}

TEST_F(ImageFile, TexturesLoadOncePerPathAndReportMissingFiles)
{
    const std::string path = (m_dir / "sprite.png").string();
    ASSERT_TRUE(SavePng(Image::Solid(4, 2, core::Vec4(0, 1, 0, 1)), path).IsOk());
    AssetCache cache;
    const Result<TextureHandle> first = cache.LoadTexture(path);
    ASSERT_TRUE(first.IsOk()) << first.GetError().message;
    EXPECT_EQ(cache.GetTexture(first.Value())->image.width, 4);
    const Result<TextureHandle> again = cache.LoadTexture(path);
    ASSERT_TRUE(again.IsOk());
    EXPECT_EQ(again.Value(), first.Value());
    EXPECT_EQ(cache.GetTextureCount(), 1u);

    // Capturing starts after the successful loads, so the single entry counted belongs to the
    // missing file.
    test::LogCapture log;
    const Result<TextureHandle> missing = cache.LoadTexture((m_dir / "missing.png").string());
    ASSERT_FALSE(missing.IsOk());
    EXPECT_EQ(missing.GetError().code, ErrorCode::NotFound);
    EXPECT_EQ(log.Count("render.texture-load"), 1);
}

} // namespace
} // namespace sf::render
