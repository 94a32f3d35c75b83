#pragma once

#include <cairo.h>
#include <string>

namespace artwork
{
// Writes a cairo image surface as a plain PNG: IHDR, IDAT and IEND only, no
// gamma, profile or text chunks, so the samples are drawn as they stand.
// withAlpha false writes colour type 2 (RGB); true writes type 6 (RGBA) with
// straight, not premultiplied, alpha.
bool writePng (cairo_surface_t* surface, const std::string& path, bool withAlpha);
} // namespace artwork
