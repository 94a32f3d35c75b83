/*
 * Small cairo helpers for the artwork code: colour setters that take 0–255 components, circle and
 * shadow fills, a seeded pseudo-random generator, text fitted into a box, and per-pixel grain.
 * FittedText measures its text once, when it is built, with the context's transform reset, and
 * keeps a placement matrix. path and partOf later replay the same glyph layout through that matrix
 * on whatever transform the caller has set. addGrain edits an image surface's pixels directly, so
 * it flushes the surface first and marks it dirty afterwards.
 */
#include "Drawing.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace artwork
{
void setColour (cairo_t* cr, Rgb c, double alpha)
{
    // Components are scaled from 0–255 to cairo's 0–1; for example, r = 51 becomes 0.2.
    cairo_set_source_rgba (cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

void addStop (cairo_pattern_t* pattern, double offset, Rgb c, double alpha)
{
    cairo_pattern_add_color_stop_rgba (pattern, offset, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

void fillCircle (cairo_t* cr, double cx, double cy, double radius, cairo_pattern_t* adoptedPattern)
{
    cairo_arc (cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source (cr, adoptedPattern);
    cairo_fill (cr);
    // This call owns the pattern. cairo holds its own reference while the pattern is the source,
    // so dropping ours here is allowed, but the caller must not use the pointer afterwards.
    cairo_pattern_destroy (adoptedPattern);
}

void softDisc (cairo_t* cr, double cx, double cy, double inner, double outer, double alpha)
{
    // The radial gradient runs from the inner circle (offset 0) to the outer one (offset 1). With
    // alpha 0.6 it is 0.6 at inner, 0.21 halfway and clear at outer.
    auto* shade = cairo_pattern_create_radial (cx, cy, inner, cx, cy, outer);
    cairo_pattern_add_color_stop_rgba (shade, 0.0, 0, 0, 0, alpha);
    cairo_pattern_add_color_stop_rgba (shade, 0.5, 0, 0, 0, alpha * 0.35);
    cairo_pattern_add_color_stop_rgba (shade, 1.0, 0, 0, 0, 0.0);
    auto* solid = cairo_pattern_create_rgba (0, 0, 0, alpha);

    cairo_save (cr);
    cairo_arc (cr, cx, cy, inner, 0, 2 * M_PI);
    cairo_set_source (cr, solid);
    cairo_fill (cr);
    cairo_arc (cr, cx, cy, outer, 0, 2 * M_PI);
    // Tracing the inner circle the other way cuts a hole under the winding fill rule, so the
    // gradient covers only the ring and the solid centre is not darkened twice.
    cairo_arc_negative (cr, cx, cy, inner, 2 * M_PI, 0);
    cairo_set_source (cr, shade);
    cairo_fill (cr);
    cairo_restore (cr);

    cairo_pattern_destroy (solid);
    cairo_pattern_destroy (shade);
}

double Random::next()
{
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    // Three shift-xors scramble the state. The product, shifted right by 11, keeps 53 bits, and
    // the divisor scales that to a value of at least 0 and below 1.
    return (double) ((state * 0x2545F4914F6CDD1Dull) >> 11) / 9007199254740992.0;
}

// text and family are stored as pointers, so the caller's strings must outlive this object.
FittedText::FittedText (cairo_t* cr, const char* textIn, const char* familyIn, bool boldIn, double slantIn,
                        double left, double top, double right, double bottom, bool keepAspect)
    : text (textIn), family (familyIn), bold (boldIn), slant (slantIn)
{
    cairo_matrix_init_identity (&placement);

    cairo_save (cr);
    // The measurement is taken with an identity transform, so the extents are in the layout's own
    // units whatever transform the caller has set.
    cairo_identity_matrix (cr);
    cairo_new_path (cr);
    layout (cr, text);
    double x0, y0, x1, y1;
    cairo_fill_extents (cr, &x0, &y0, &x1, &y1);
    cairo_new_path (cr);
    cairo_restore (cr);

    // These scales map the ink extents onto the box; for example, ink 400 wide in a 100-wide box
    // gives sx 0.25.
    auto sx = (right - left) / (x1 - x0);
    auto sy = (bottom - top) / (y1 - y0);
    auto offsetX = left;

    if (keepAspect)
    {
        sx = sy;
        // With keepAspect the vertical scale is used both ways and the ink is centred
        // horizontally: for box 0..200, ink 400 wide and sy 0.25, the width is 100 and offsetX is
        // 100 − 50 = 50.
        offsetX = (left + right) * 0.5 - (x1 - x0) * sx * 0.5;
    }

    cairo_matrix_init_translate (&placement, offsetX, top);
    cairo_matrix_scale (&placement, sx, sy);
    // The steps apply right to left: move the ink's top-left corner to the origin, scale it, then
    // move it to the box corner.
    cairo_matrix_translate (&placement, -x0, -y0);
}

void FittedText::layout (cairo_t* cr, const char* what) const
{
    cairo_select_font_face (cr, family, CAIRO_FONT_SLANT_NORMAL,
                            bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_matrix_t font;
    // Font size 100 with a shear: x changes by −slant·100 per unit of y. Since y is negative above
    // the baseline, a positive slant leans glyphs right.
    cairo_matrix_init (&font, 100.0, 0.0, -slant * 100.0, 100.0, 0.0, 0.0);
    cairo_set_font_matrix (cr, &font);
    cairo_move_to (cr, 0, 0);
    cairo_text_path (cr, what);
}

void FittedText::path (cairo_t* cr) const
{
    partOf (cr, -1);
}

void FittedText::partOf (cairo_t* cr, int count) const
{
    // A negative count lays out the whole text, otherwise the first count bytes, with the
    // placement fitted to the whole text so that the part lines up with it.
    const std::string part = count < 0 ? std::string (text) : std::string (text, (size_t) count);
    cairo_save (cr);
    cairo_transform (cr, &placement);
    layout (cr, part.c_str());
    cairo_restore (cr);
}

void addGrain (cairo_surface_t* surface, double amount, uint64_t seed)
{
    cairo_surface_flush (surface);
    Random random (seed);
    const auto width = cairo_image_surface_get_width (surface);
    const auto height = cairo_image_surface_get_height (surface);
    const auto stride = cairo_image_surface_get_stride (surface);
    auto* data = cairo_image_surface_get_data (surface);

    for (int y = 0; y < height; ++y)
    {
        auto* row = reinterpret_cast<uint32_t*> (data + y * stride);
        for (int x = 0; x < width; ++x)
        {
            const auto shift = (random.next() - 0.5) * 2.0 * amount;
            auto pixel = row[x];
            uint32_t result = pixel & 0xff000000u;
            for (int c = 0; c < 3; ++c)
            {
                const auto value = (double) ((pixel >> (8 * c)) & 0xff);
                // Each channel moves by shift times 0.4 plus its brightness. With amount 10 and
                // next() 0.75, shift is 5: a channel of 100 becomes round(100 + 5·0.792) = 104,
                // while 0 moves only to 2. Alpha is kept as it is.
                const auto grained = std::clamp (std::lround (value + shift * (0.4 + value / 255.0)), 0l, 255l);
                result |= (uint32_t) grained << (8 * c);
            }
            row[x] = result;
        }
    }
    cairo_surface_mark_dirty (surface);
}
} // namespace artwork
