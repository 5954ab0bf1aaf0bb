/*
 * Creates, reads, shrinks and writes images of four bytes a pixel in tightly packed rows. File and
 * memory decoding meet in FromStb, which copies the decoder's buffer into an Image and frees it.
 * Float colours become bytes through ToByte, so Solid and SetPixel round alike. HalveImage and
 * SavePng check IsValid before handing the pixels to stb, which trusts the sizes it is given.
 */
#include "engine/render/image.h"

#include "engine/core/assert.h"
#include "engine/core/atomic_write.h"
#include "engine/core/file_system.h"

#include <fmt/format.h>
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

namespace sf::render
{
namespace
{

// Rounds to the nearest byte: 0.5 gives 127.5 and so 128, while 1.7 is clamped to 255.
uint8_t ToByte(float c)
{
    return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

// Takes ownership of data and frees it after the copy. The buffer must hold four channels a pixel,
// as both callers request; null means decoding failed, and width and height are then not used.
Result<Image> FromStb(stbi_uc* data, int width, int height, std::string_view what)
{
    if (data == nullptr)
    {
        return Error{ErrorCode::ParseError, fmt::format("cannot decode image {}: {}", what, stbi_failure_reason())};
    }
    Image image;
    image.width = width;
    image.height = height;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    image.pixels.assign(data, data + bytes);
    stbi_image_free(data);
    return image;
}

} // namespace

// A negative side counts as 0 for the buffer but is stored as given, so the result is empty and
// IsValid returns false.
Image Image::Solid(int width, int height, const core::Vec4& color)
{
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4);
    const uint8_t rgba[4] = {ToByte(color.x), ToByte(color.y), ToByte(color.z), ToByte(color.w)};
    // The buffer length is a multiple of 4, so i % 4 walks red, green, blue, alpha in step with
    // the pixels.
    for (size_t i = 0; i < image.pixels.size(); ++i)
    {
        image.pixels[i] = rgba[i % 4];
    }
    return image;
}

bool Image::IsValid() const
{
    // The sign tests come first, because a negative side would turn into a huge number in the
    // cast.
    return width > 0 && height > 0 && pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

core::Vec4 Image::GetPixel(int x, int y) const
{
    SF_ASSERT(x >= 0 && y >= 0 && x < width && y < height, "pixel outside the image");
    // Row-major order: in an image 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return core::Vec4(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]) / 255.0f;
}

// Writing back a colour from GetPixel restores the same bytes, as the rounding undoes the division
// by 255.
void Image::SetPixel(int x, int y, const core::Vec4& color)
{
    SF_ASSERT(x >= 0 && y >= 0 && x < width && y < height, "pixel outside the image");
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    pixels[i] = ToByte(color.x);
    pixels[i + 1] = ToByte(color.y);
    pixels[i + 2] = ToByte(color.z);
    pixels[i + 3] = ToByte(color.w);
}

// Sizes round down, so 5 × 3 becomes 2 × 1. A 1 × 1 image yields 1 × 1 again, so a loop building
// the levels needs its own end condition.
Image HalveImage(const Image& image)
{
    Image half;
    half.width = std::max(1, image.width / 2);
    half.height = std::max(1, image.height / 2);
    half.pixels.resize(static_cast<size_t>(half.width) * static_cast<size_t>(half.height) * 4);
    // A malformed image gives a zero-filled, transparent black result of the halved size, without
    // its pixels being read.
    if (!image.IsValid())
    {
        return half;
    }
    // The strides of 0 mean tightly packed rows. Alpha is filtered like any other channel and does
    // not weight the colours, and the bytes are averaged as stored, with no sRGB conversion.
    stbir_resize_uint8_generic(image.pixels.data(), image.width, image.height, 0, half.pixels.data(), half.width,
                               half.height, 0, 4, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX,
                               STBIR_COLORSPACE_LINEAR, nullptr);
    return half;
}

Result<Image> LoadImageFile(std::string_view path)
{
    // fopen needs a terminated string, which a string_view does not promise.
    const std::string p(path);
    FILE* file = std::fopen(p.c_str(), "rb");
    if (file == nullptr)
    {
        // Saved at once, since building the message could change errno.
        const int err = errno;
        return Error{err == ENOENT ? ErrorCode::NotFound : ErrorCode::IoError,
                     fmt::format("cannot open image {}: {}", p, std::strerror(err))};
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // The last argument forces four channels whatever the file holds; channels receives the file's
    // own count and is not used.
    stbi_uc* data = stbi_load_from_file(file, &width, &height, &channels, 4);
    std::fclose(file);
    return FromStb(data, width, height, p);
}

// The returned image owns its pixels, so bytes need only live until the call returns.
Result<Image> DecodeImage(std::span<const uint8_t> bytes)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    return FromStb(data, width, height, "in memory");
}

Status SavePng(const Image& image, std::string_view path)
{
    // A C path ends at the first NUL, so a name holding one would reach a different file than the
    // caller asked for.
    if (path.empty() || path.find('\0') != std::string_view::npos)
    {
        return Error{ErrorCode::InvalidInput, "cannot write a PNG: the file name is empty or holds a NUL byte"};
    }
    const std::string p(path);
    if (!image.IsValid())
    {
        return Error{ErrorCode::InvalidInput, fmt::format("cannot write {}: the image is empty or malformed", p)};
    }
    std::error_code error;
    const std::filesystem::file_status existing = std::filesystem::status(p, error);
    // A missing file passes, and so does one whose status cannot be read, leaving the write to
    // report the problem. Symbolic links are followed; directories and devices are refused.
    if (std::filesystem::exists(existing) && !std::filesystem::is_regular_file(existing))
    {
        return Error{ErrorCode::InvalidInput, fmt::format("cannot write {}: it is not a regular file", p)};
    }
    // Encoded in memory, then written whole under a temporary name and renamed: a full disk leaves no cut file.
    std::string png;
    // The encoder hands its output to the callback, which appends it to png through the context
    // pointer. The last argument is the row stride in bytes.
    const int encoded = stbi_write_png_to_func(
        [](void* context, void* data, int size)
        { static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size)); },
        &png, image.width, image.height, 4, image.pixels.data(), image.width * 4);
    if (encoded == 0)
    {
        return Error{ErrorCode::IoError, fmt::format("cannot write {}: the PNG could not be encoded", p)};
    }
    core::PosixFileSystem fileSystem;
    const Status written = core::ReplaceFile(fileSystem, p, png);
    if (!written)
    {
        // A full disk keeps its own code so callers can tell it apart; other write failures become
        // IoError.
        const ErrorCode code = written.GetError().code == ErrorCode::NoSpace ? ErrorCode::NoSpace : ErrorCode::IoError;
        return Error{code, fmt::format("cannot write {}: {}", p, written.GetError().message)};
    }
    return Ok{};
}

} // namespace sf::render
