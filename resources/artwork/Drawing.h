#pragma once

#include <cairo.h>
#include <cstdint>

namespace artwork
{
struct Rgb
{
    double r, g, b; // 0 to 255
};

void setColour (cairo_t*, Rgb, double alpha = 1.0);
void addStop (cairo_pattern_t*, double offset, Rgb, double alpha = 1.0);

// Fills a circle with a gradient and lets the gradient go.
void fillCircle (cairo_t*, double cx, double cy, double radius, cairo_pattern_t* adoptedPattern);

// A soft round shadow: full alpha up to `inner`, gone at `outer`.
void softDisc (cairo_t*, double cx, double cy, double inner, double outer, double alpha);

// Seeded, so that every run draws the same picture.
class Random
{
public:
    explicit Random (uint64_t seed) : state (seed * 0x9E3779B97F4A7C15ull + 1) {}
    double next();                                  // 0 to 1
    double between (double low, double high) { return low + (high - low) * next(); }

private:
    uint64_t state;
};

// Lays a text's glyph outlines so that their ink fills the box exactly. The
// fit is measured once on the whole text; partOf () then lays the first
// `count` characters with the same placement, to colour them differently.
class FittedText
{
public:
    FittedText (cairo_t*, const char* text, const char* family, bool bold, double slant,
                double left, double top, double right, double bottom, bool keepAspect = false);

    void path (cairo_t*) const;
    void partOf (cairo_t*, int count) const;

private:
    void layout (cairo_t*, const char* text) const;

    const char* text;
    const char* family;
    bool bold;
    double slant;
    cairo_matrix_t placement;
};

// Adds even per-pixel grain to an opaque surface, as paint and metal have.
void addGrain (cairo_surface_t*, double amount, uint64_t seed);
} // namespace artwork
