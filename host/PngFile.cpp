/*
 * Writes an RgbImage as an 8-bit RGB, non-interlaced PNG through libpng, row by row from the
 * packed pixel buffer; an empty image, a file that cannot be opened or any libpng error gives
 * false.
 */
#include "PngFile.h"

#include <png.h>

#include <cstdio>

namespace host
{
bool writePng (const std::string& path, const RgbImage& image)
{
    if (image.width <= 0 || image.height <= 0)
        return false;

    auto* file = std::fopen (path.c_str(), "wb");
    if (file == nullptr)
        return false;

    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto* info = png_create_info_struct (png);
    // libpng reports errors by jumping back here, so this branch frees both structures and closes
    // the file before failing.
    if (setjmp (png_jmpbuf (png)))
    {
        png_destroy_write_struct (&png, &info);
        std::fclose (file);
        return false;
    }

    png_init_io (png, file);
    png_set_IHDR (png, info, (png_uint_32) image.width, (png_uint_32) image.height, 8, PNG_COLOR_TYPE_RGB,
                  PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info (png, info);
    // Row y starts y * width * 3 bytes into the buffer, e.g. byte 1920 for row 1 of a 640-wide
    // image.
    for (int y = 0; y < image.height; ++y)
        png_write_row (png, image.pixels.data() + (size_t) y * (size_t) image.width * 3);
    png_write_end (png, nullptr);
    png_destroy_write_struct (&png, &info);

    // fclose's result counts because buffered bytes are only flushed then.
    return std::fclose (file) == 0;
}
} // namespace host
