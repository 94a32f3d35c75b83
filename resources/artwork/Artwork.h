#pragma once

#include <cairo.h>

namespace artwork
{
// Both images are drawn at twice the window's resolution. The caller owns
// the returned surfaces.
cairo_surface_t* drawBackground(); // 600 by 920, opaque
cairo_surface_t* drawKnob();       // 120 by 120, transparent outside the disc
} // namespace artwork
