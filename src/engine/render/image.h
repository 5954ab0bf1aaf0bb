#pragma once
// RGBA8 images on the CPU: textures, sprites, screenshots. Rows run top to bottom. PNG files are read with
// stb_image and written with stb_image_write; both return a Result naming the file and the reason on failure.
// Plain data, any thread.

#include "engine/core/math.h"
#include "engine/core/result.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace sf::render
{

/// Width × height pixels, four bytes each (red, green, blue, alpha), first row at the top.
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; ///< width * height * 4 bytes.

    /// An image of one colour (components 0..1).
    [[nodiscard]] static Image Solid(int width, int height, const core::Vec4& color);
    /// True when the size is positive and the pixel buffer matches it.
    bool IsValid() const;
    /// Colour of a pixel as 0..1 components; (0, 0) is the top left. Precondition: inside the image.
    core::Vec4 GetPixel(int x, int y) const;
    /// Writes a pixel (components clamped to 0..1). Precondition: inside the image.
    void SetPixel(int x, int y, const core::Vec4& color);
};

/// The next mipmap level: half the size (at least 1 pixel), each pixel the mean of those it covers. Made on the
/// CPU: a software rasteriser would first compile a drawing program for it, which costs more than the filtering.
[[nodiscard]] Image HalveImage(const Image& image);

/// Reads a PNG (or any format stb_image knows) as RGBA8; NotFound or ParseError with the path and reason.
[[nodiscard]] Result<Image> LoadImageFile(std::string_view path);
/// Decodes an image file held in memory; ParseError with the reason.
[[nodiscard]] Result<Image> DecodeImage(std::span<const uint8_t> bytes);
/// Writes a PNG; InvalidInput for an invalid image, IoError naming the path when the file cannot be written.
[[nodiscard]] Status SavePng(const Image& image, std::string_view path);

} // namespace sf::render
