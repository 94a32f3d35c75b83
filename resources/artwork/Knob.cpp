/*
 * Paints a 120 by 120 knob into a new ARGB32 surface and returns it to the caller, who owns it.
 * drawKnob calls the layers back to front, rim, cap, then pointer, each painting over the last. It
 * then destroys the context before applyDiscEdge rewrites the pixels, so no drawing is left
 * pending. The notches, shadows and edge fade all hang off the shared centre and radius constants,
 * so they stay in step if those change.
 */
#include "Artwork.h"
#include "Drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace artwork
{
namespace
{
// The rim is the ring between capRadius and discRadius; the disc is centred in its 120-pixel image
// with 10 pixels spare on each side.
constexpr double centre = 60.0, discRadius = 50.0, capRadius = 40.0;

void drawRim (cairo_t* cr)
{
    auto* body = cairo_pattern_create_linear (0, 10, 0, 110);
    addStop (body, 0.0, { 34, 31, 31 });
    addStop (body, 0.5, { 20, 18, 18 });
    addStop (body, 1.0, { 12, 11, 11 });
    fillCircle (cr, centre, centre, discRadius, body);

    // Knurled grip: the notches sit between the twelve-o'clock pointer and
    // its neighbours, so the pointer never lands on one.
    for (int i = 0; i < 30; ++i)
    {
        // The angles are 6°, 18° … 354°: thirty notches 12° apart, each half a step off twelve
        // o'clock.
        const auto angle = (6.0 + 12.0 * i) * M_PI / 180.0;
        cairo_save (cr);
        cairo_translate (cr, centre, centre);
        cairo_rotate (cr, angle);

        auto* shine = cairo_pattern_create_linear (-2.0, 0, 2.0, 0);
        addStop (shine, 0.0, { 70, 67, 66 });
        addStop (shine, 0.45, { 128, 124, 122 });
        addStop (shine, 1.0, { 58, 55, 55 });
        // In the rotated frame, negative y points outward. The notch is a trapezoid from radius
        // 41.5 to 49.2, widening from 2.6 to 3.8, and it lies inside the rim.
        cairo_move_to (cr, -1.3, -41.5);
        cairo_line_to (cr, 1.3, -41.5);
        cairo_line_to (cr, 1.9, -49.2);
        cairo_line_to (cr, -1.9, -49.2);
        cairo_close_path (cr);
        cairo_set_source (cr, shine);
        cairo_fill (cr);
        cairo_pattern_destroy (shine);
        cairo_restore (cr);
    }

    // Light falls from the upper left: a faint sheen on the rim's top half.
    auto* sheen = cairo_pattern_create_linear (30, 20, 90, 100);
    cairo_pattern_add_color_stop_rgba (sheen, 0.0, 1, 1, 1, 0.10);
    cairo_pattern_add_color_stop_rgba (sheen, 0.6, 1, 1, 1, 0.0);
    cairo_arc (cr, centre, centre, discRadius, 0, 2 * M_PI);
    // The reversed inner circle removes the cap area, so the sheen lies only on the rim and fades
    // out 60% of the way along its upper-left to lower-right line.
    cairo_arc_negative (cr, centre, centre, capRadius, 2 * M_PI, 0);
    cairo_set_source (cr, sheen);
    cairo_fill (cr);
    cairo_pattern_destroy (sheen);
}

void drawCap (cairo_t* cr)
{
    // A shadow line where the cap meets the rim.
    cairo_arc (cr, centre, centre, capRadius + 0.8, 0, 2 * M_PI);
    // This is painted before the cap, which then covers all of it but the outer 0.8 pixels.
    cairo_set_source_rgba (cr, 0, 0, 0, 0.8);
    cairo_fill (cr);

    auto* cap = cairo_pattern_create_radial (centre, centre, 0, centre, centre, capRadius);
    addStop (cap, 0.0, { 64, 62, 62 });
    addStop (cap, 1.0, { 39, 38, 38 });
    fillCircle (cr, centre, centre, capRadius, cap);

    // Turned-metal rings, barely there.
    Random random (7);
    cairo_set_line_width (cr, 0.5);
    for (double r = 3.0; r < capRadius - 1.0; r += 1.3)
    {
        cairo_arc (cr, centre, centre, r, 0, 2 * M_PI);
        const auto light = random.next() < 0.5;
        cairo_set_source_rgba (cr, light ? 1 : 0, light ? 1 : 0, light ? 1 : 0, random.between (0.015, 0.05));
        cairo_stroke (cr);
    }

    // Angles run clockwise from the right in cairo's y-down space, so 1.05π to 1.7π spans the
    // cap's upper-left edge, matching the sheen.
    cairo_arc (cr, centre, centre, capRadius - 0.6, M_PI * 1.05, M_PI * 1.7);
    cairo_set_source_rgba (cr, 1, 1, 1, 0.12);
    cairo_set_line_width (cr, 1.0);
    cairo_stroke (cr);
}

void drawPointer (cairo_t* cr)
{
    cairo_set_line_cap (cr, CAIRO_LINE_CAP_ROUND);

    // The bar is 7 wide with round ends, from y 11 down to y 47.
    cairo_move_to (cr, centre, 14.5);
    cairo_line_to (cr, centre, 43.5);
    cairo_set_line_width (cr, 7.0);
    setColour (cr, { 238, 196, 60 });
    cairo_stroke (cr);

    // A thin, pale stroke just left of the bar's centre line gives the bar a lit edge.
    cairo_move_to (cr, centre - 1.6, 15.5);
    cairo_line_to (cr, centre - 1.6, 42.0);
    cairo_set_line_width (cr, 1.2);
    cairo_set_source_rgba (cr, 1, 1, 0.85, 0.35);
    cairo_stroke (cr);
}

// Everything outside the disc is cleared; the edge fades over two pixels.
void applyDiscEdge (cairo_surface_t* surface)
{
    cairo_surface_flush (surface);
    const auto stride = cairo_image_surface_get_stride (surface);
    auto* data = cairo_image_surface_get_data (surface);

    // These loop bounds repeat the surface size that drawKnob creates.
    for (int y = 0; y < 120; ++y)
    {
        auto* row = reinterpret_cast<uint32_t*> (data + y * stride);
        for (int x = 0; x < 120; ++x)
        {
            const auto r = std::hypot (x + 0.5 - centre, y + 0.5 - centre);
            // Coverage is measured at pixel centres and falls linearly over the last two pixels
            // inside the disc: r of 48 or less is kept, r 49 is halved, and 50 or more is cleared.
            const auto coverage = std::clamp ((discRadius - r) / 2.0, 0.0, 1.0);
            uint32_t result = 0;
            // All four channels, alpha included, are scaled alike, so the premultiplied pixel
            // stays consistent.
            for (int c = 0; c < 4; ++c)
            {
                const auto value = (double) ((row[x] >> (8 * c)) & 0xff);
                result |= (uint32_t) std::lround (value * coverage) << (8 * c);
            }
            row[x] = result;
        }
    }
    cairo_surface_mark_dirty (surface);
}
} // namespace

cairo_surface_t* drawKnob()
{
    auto* surface = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, 120, 120);
    auto* cr = cairo_create (surface);

    drawRim (cr);
    drawCap (cr);
    drawPointer (cr);

    cairo_destroy (cr);
    applyDiscEdge (surface);
    return surface;
}
} // namespace artwork
