/*
 * Converts a cairo image surface into 8-bit rows and writes them with libpng at the highest
 * compression level. Pixels are first unpacked into one buffer that the row pointers index into,
 * and only then is the file opened. libpng errors jump back to the setjmp block, which frees the
 * writer and closes the file.
 */
#include "PngFile.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace artwork
{
namespace
{
uint8_t unpremultiply (uint32_t channel, uint32_t alpha)
{
    // Undoes cairo's premultiplication with rounding: channel 64 at alpha 128 gives (16320 + 64) /
    // 128 = 128. A fully transparent pixel has no colour and gets 0.
    return alpha == 0 ? 0 : (uint8_t) ((channel * 255 + alpha / 2) / alpha);
}
} // namespace

bool writePng (cairo_surface_t* surface, const std::string& path, bool withAlpha)
{
    cairo_surface_flush (surface);
    const auto width = cairo_image_surface_get_width (surface);
    const auto height = cairo_image_surface_get_height (surface);
    const auto stride = cairo_image_surface_get_stride (surface);
    const auto* data = cairo_image_surface_get_data (surface);

    const int channels = withAlpha ? 4 : 3;
    std::vector<uint8_t> pixels ((size_t) (width * height * channels));
    std::vector<png_bytep> rows ((size_t) height);

    for (int y = 0; y < height; ++y)
    {
        const auto* source = reinterpret_cast<const uint32_t*> (data + y * stride);
        auto* row = pixels.data() + (size_t) (y * width * channels);
        rows[(size_t) y] = row;

        for (int x = 0; x < width; ++x)
        {
            const auto argb = source[x];
            const auto a = argb >> 24;
            // Reading whole 32-bit words and shifting them takes each channel by value, whatever
            // the machine's byte order.
            const uint32_t rgb[] { (argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff };

            for (int c = 0; c < 3; ++c)
                row[x * channels + c] = withAlpha ? unpremultiply (rgb[c], a) : (uint8_t) rgb[c];

            if (withAlpha)
                row[x * channels + 3] = (uint8_t) a;
        }
    }

    auto* file = std::fopen (path.c_str(), "wb");
    if (file == nullptr)
        return false;

    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto* info = png_create_info_struct (png);

    // libpng reports errors by jumping back here, and this branch frees its structures and the
    // file.
    if (setjmp (png_jmpbuf (png)))
    {
        png_destroy_write_struct (&png, &info);
        std::fclose (file);
        return false;
    }

    png_init_io (png, file);
    // A buffer as large as the knob's compressed data keeps it in one IDAT.
    png_set_compression_buffer_size (png, 1 << 16);
    png_set_compression_level (png, 9);
    png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, 8,
                  withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                  PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows (png, info, rows.data());
    png_write_png (png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct (&png, &info);

    // fclose flushes the buffered output, so a failure here can also mean the file is incomplete.
    return std::fclose (file) == 0;
}
} // namespace artwork
