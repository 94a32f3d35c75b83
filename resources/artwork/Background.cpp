/*
 * Paints the pedal face in layers onto one image surface. First comes a yellow lower face
 * weathered with stains, rust, specks and scratches. Over it goes a black upper face with a wavy,
 * dripping edge, with smoke and wisps clipped to it. Then come the knob wells, the labelled
 * plates, the title, the indicator lamp, the footswitch, the maker's name, the edge shading and
 * the corner screws, each over the one before. edgeY and the drips table define the paint's
 * outline, and both upperFacePath and the drip highlights read them, so a change to either moves
 * both.
 */
#include "Artwork.h"
#include "Drawing.h"

#include <cmath>
#include <vector>

// Drawn in window pixels (300 by 460) on a surface scaled by two.
namespace artwork
{
namespace
{
// Channels run from 0 to 255: yellow is the lower face, rust its stains, and paint the black upper
// face.
constexpr Rgb yellow { 216, 172, 48 }, rust { 100, 55, 25 }, paint { 13, 12, 12 };

// One run of paint below the upper face's edge, centred at x. width sets the bulb and the neck
// through fixed fractions, and tipY is where the bulb's lowest point lands.
struct Drip
{
    double x, width, tipY;
};

// The longest drip ends at y 265, over the low middle letters of the title.
const Drip drips[] {
    { 14, 8, 168 },  { 47, 7, 152 },  { 79, 11, 205 }, { 108, 6, 150 }, { 140, 10, 265 },
    { 172, 8, 186 }, { 204, 12, 232 }, { 236, 7, 160 }, { 264, 10, 200 }, { 291, 6, 150 },
};

// The paint's lower edge is 138 plus three sines of amplitude 7, 4 and 2, so it stays between 125
// and 151. At x 0 it is 138 + 7·sin 1 + 4·sin 0.4 ≈ 145.4.
double edgeY (double x)
{
    return 138.0 + 7.0 * std::sin (x * 0.045 + 1.0) + 4.0 * std::sin (x * 0.13 + 0.4) + 2.0 * std::sin (x * 0.41);
}

// The face is traced 2 units past the window at the top and sides: across the top, then back along
// edgeY from right to left in steps of 2. Each drip is a separate closed subpath that starts 2
// above edgeY, so it reaches into the face.
void upperFacePath (cairo_t* cr)
{
    cairo_move_to (cr, -2, -2);
    cairo_line_to (cr, 302, -2);
    for (double x = 302; x >= -2; x -= 2)
        cairo_line_to (cr, x, edgeY (x));
    cairo_close_path (cr);

    for (const auto& d : drips)
    {
        const auto base = edgeY (d.x) - 2.0;
        // Worked for the drip at 140, width 10, tip 265: the bulb radius is 5.5, the neck
        // half-width 3.2 and the bulb centre 259.5. The arc below passes its bottom at 259.5 + 5.5
        // = 265, the tip.
        const auto bulb = d.width * 0.55;
        const auto neck = d.width * 0.32;
        const auto bulbY = d.tipY - bulb;
        cairo_move_to (cr, d.x - d.width * 0.5 - 4.0, base);
        cairo_curve_to (cr, d.x - d.width * 0.5, base + 2.0, d.x - neck, base + (bulbY - base) * 0.4,
                        d.x - neck, bulbY - bulb * 0.4);
        // The arc runs in decreasing angle from low on the left, through the bottom (y grows
        // downward), to low on the right.
        cairo_arc_negative (cr, d.x, bulbY, bulb, M_PI * 1.0 - 0.4, 0.4);
        cairo_curve_to (cr, d.x + neck, base + (bulbY - base) * 0.4, d.x + d.width * 0.5, base + 2.0,
                        d.x + d.width * 0.5 + 4.0, base);
        cairo_close_path (cr);
    }
}

// A rough closed outline of 11 points at even angles. Each point lies at 0.55 to 1 of radius, with
// its y offset squashed by a further 0.6 to 1. Curves join the midpoints between neighbours, with
// each point as both control points, so the outline is smooth and stays within radius.
void blob (cairo_t* cr, Random& random, double cx, double cy, double radius)
{
    constexpr int points = 11;
    double px[points], py[points];
    for (int i = 0; i < points; ++i)
    {
        const auto a = 2.0 * M_PI * i / points;
        const auto r = radius * random.between (0.55, 1.0);
        px[i] = cx + r * std::cos (a);
        py[i] = cy + r * std::sin (a) * random.between (0.6, 1.0);
    }

    cairo_move_to (cr, (px[0] + px[1]) * 0.5, (py[0] + py[1]) * 0.5);
    // i runs up to points, so j wraps to 0 and the last curve ends on the starting midpoint.
    for (int i = 1; i <= points; ++i)
    {
        const auto j = i % points, k = (i + 1) % points;
        const auto mx = (px[j] + px[k]) * 0.5, my = (py[j] + py[k]) * 0.5;
        cairo_curve_to (cr, px[j], py[j], px[j], py[j], mx, my);
    }
    cairo_close_path (cr);
}

void stain (cairo_t* cr, Random& random, double cx, double cy, double radius, Rgb colour, double alpha)
{
    // Nested blobs, each faint, so the stain has a dense core and a ragged rim.
    for (auto scale : { 1.0, 0.75, 0.5 })
    {
        // With alpha 0.35, each layer fades from 0.1575 at its centre to 0.035 at its rim. The
        // gradient's radius equals the blob's largest possible radius, so the faintest stop is at
        // or beyond the blob's edge.
        auto* fade = cairo_pattern_create_radial (cx, cy, 0, cx, cy, radius * scale);
        addStop (fade, 0.0, colour, alpha * 0.45);
        addStop (fade, 1.0, colour, alpha * 0.1);
        blob (cr, random, cx, cy, radius * scale);
        cairo_set_source (cr, fade);
        cairo_fill (cr);
        cairo_pattern_destroy (fade);
    }
}

// Paints everything below the black paint, yellow first, then layers from broad to fine. The y
// ranges start near 150 because the upper face drawn later covers what lies above its edge.
void drawLowerFace (cairo_t* cr)
{
    setColour (cr, yellow);
    cairo_paint (cr);

    Random random (11);
    for (int i = 0; i < 26; ++i)
    {
        // Even and odd passes alternate a lighter and a darker yellow.
        const auto light = i % 2 == 0;
        stain (cr, random, random.between (0, 300), random.between (150, 460), random.between (25, 70),
               light ? Rgb { 236, 196, 80 } : Rgb { 190, 146, 36 }, 0.35);
    }

    // Rust gathers at the edges and corners, grime around the switch.
    const double rustSpots[][3] {
        { 8, 300, 40 }, { 292, 330, 45 }, { 20, 450, 35 }, { 280, 452, 40 }, { 150, 458, 30 },
        { 60, 400, 26 }, { 236, 410, 30 }, { 120, 352, 16 }, { 205, 300, 22 }, { 4, 220, 30 },
        { 298, 240, 28 }, { 96, 440, 18 }, { 190, 448, 16 },
    };
    for (const auto& s : rustSpots)
        stain (cr, random, s[0], s[1], s[2], rust, 0.42);

    // Grey grime, smaller and fainter than the rust.
    for (int i = 0; i < 14; ++i)
        stain (cr, random, random.between (0, 300), random.between (170, 460), random.between (10, 32),
               { 110, 104, 92 }, 0.22);

    for (int i = 0; i < 240; ++i)
    {
        // About 60% of the 240 specks fall within 25 of the left or right side and the rest
        // anywhere across. Roughly 70% are rust-brown.
        const auto edge = random.next() < 0.6;
        const auto x = edge ? (random.next() < 0.5 ? random.between (0, 25) : random.between (275, 300))
                            : random.between (0, 300);
        const auto y = random.between (150, 460);
        cairo_arc (cr, x, y, random.between (0.3, 1.4), 0, 2 * M_PI);
        setColour (cr, random.next() < 0.7 ? Rgb { 82, 44, 20 } : Rgb { 60, 52, 44 }, random.between (0.3, 0.8));
        cairo_fill (cr);
    }

    cairo_set_line_width (cr, 0.35);
    // 70 scratches, 4 to 22 long and within ±0.6 radians of horizontal. Each is light or dark by
    // chance, and they are drawn 0.35 wide, which is 0.7 surface pixels.
    for (int i = 0; i < 70; ++i)
    {
        const auto x = random.between (0, 300), y = random.between (160, 460);
        const auto a = random.between (-0.6, 0.6), length = random.between (4, 22);
        cairo_move_to (cr, x, y);
        cairo_line_to (cr, x + length * std::cos (a), y + length * std::sin (a));
        const auto light = random.next() < 0.5;
        cairo_set_source_rgba (cr, light ? 1.0 : 0.2, light ? 0.95 : 0.12, light ? 0.8 : 0.05, 0.25);
        cairo_stroke (cr);
    }
}

void drawUpperFace (cairo_t* cr)
{
    // The paint's edge throws a faint shadow on the yellow below it.
    cairo_save (cr);
    // The shadow is the same outline shifted right and down, then stroked and filled. The black
    // fill below covers all of it except the strip that sticks out past the edge and the drips.
    cairo_translate (cr, 0.6, 1.4);
    upperFacePath (cr);
    cairo_set_source_rgba (cr, 0.15, 0.08, 0.02, 0.35);
    cairo_set_line_width (cr, 2.5);
    cairo_stroke_preserve (cr);
    cairo_fill (cr);
    cairo_restore (cr);

    upperFacePath (cr);
    setColour (cr, paint);
    // fill_preserve keeps the outline, so the clip below confines the smoke and wisps to the black
    // paint.
    cairo_fill_preserve (cr);

    cairo_save (cr);
    cairo_clip (cr);

    Random random (23);
    for (int i = 0; i < 60; ++i)
    {
        // 60 faint grey radial puffs, each fading to nothing at its own radius and painted only
        // inside the clip.
        const auto cx = random.between (-20, 320), cy = random.between (-10, 200), r = random.between (12, 60);
        auto* smoke = cairo_pattern_create_radial (cx, cy, 0, cx, cy, r);
        cairo_pattern_add_color_stop_rgba (smoke, 0.0, 0.55, 0.54, 0.52, random.between (0.03, 0.08));
        cairo_pattern_add_color_stop_rgba (smoke, 1.0, 0.55, 0.54, 0.52, 0.0);
        cairo_set_source (cr, smoke);
        cairo_paint (cr);
        cairo_pattern_destroy (smoke);
    }

    // Wisps: one curve stroked several times, wide and faint to thin and less
    // faint, so that it looks blurred.
    cairo_set_line_cap (cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 16; ++i)
    {
        const auto x0 = random.between (-30, 300), y0 = random.between (0, 170);
        double c[6];
        for (int k = 0; k < 6; k += 2)
        {
            // The three control points step to the right by 0.6, 1.2 and 1.8 times a random 20 to
            // 90, so each wisp trends right, while y wanders within ±35.
            c[k] = x0 + random.between (20, 90) * (k / 2 + 1) * 0.6;
            c[k + 1] = y0 + random.between (-35, 35);
        }
        // The five passes run from 16 wide at alpha 0.025 down to 4 wide at alpha 0.057.
        for (int pass = 0; pass < 5; ++pass)
        {
            cairo_move_to (cr, x0, y0);
            cairo_curve_to (cr, c[0], c[1], c[2], c[3], c[4], c[5]);
            cairo_set_line_width (cr, 16.0 - pass * 3.0);
            cairo_set_source_rgba (cr, 0.6, 0.6, 0.58, 0.025 + pass * 0.008);
            cairo_stroke (cr);
        }
    }
    // Restoring removes the clip and also the round cap set inside the save, which is why the cap
    // is set again before the highlights.
    cairo_restore (cr);

    // Wet-looking paint: a soft highlight down the left of each drip.
    cairo_set_line_cap (cr, CAIRO_LINE_CAP_ROUND);
    for (const auto& d : drips)
    {
        // Worked for the drip at 140, width 10, tip 265: a 1.8-wide streak at x 138.4 runs from
        // edgeY + 4 down to 258, with a dot of radius 1.2 at 138, 257.5.
        const auto base = edgeY (d.x);
        cairo_move_to (cr, d.x - d.width * 0.16, base + 4);
        cairo_line_to (cr, d.x - d.width * 0.16, d.tipY - d.width * 0.7);
        cairo_set_line_width (cr, d.width * 0.18);
        cairo_set_source_rgba (cr, 1, 1, 1, 0.09);
        cairo_stroke (cr);
        cairo_arc (cr, d.x - d.width * 0.2, d.tipY - d.width * 0.75, d.width * 0.12, 0, 2 * M_PI);
        cairo_set_source_rgba (cr, 1, 1, 1, 0.22);
        cairo_fill (cr);
    }
}

// Four wells 70 apart along y 70, each a soft shadow under a dark disc 22.5 across.
void drawKnobWells (cairo_t* cr)
{
    const double xs[] { 45, 115, 185, 255 };
    for (auto x : xs)
    {
        softDisc (cr, x, 70, 23, 29, 0.85);
        cairo_arc (cr, x, 70, 11.25, 0, 2 * M_PI);
        setColour (cr, { 24, 18, 14 });
        cairo_fill (cr);
    }
}

void drawKnobNames (cairo_t* cr)
{
    const struct { const char* name; double x; } labels[] {
        { "FUZZ", 45 }, { "SILT", 115 }, { "STARVE", 185 }, { "LEVEL", 255 },
    };

    for (const auto& label : labels)
    {
        // Letters 9 high from y 105 to 114, centred on the knob.
        FittedText text (cr, label.name, "DejaVu Sans", true, 0.0, label.x - 30, 105, label.x + 30, 114, true);
        // This first path is only measured: fill_extents reads it and new_path discards it, so the
        // plate can be sized to the letters before they are drawn on top of it.
        text.path (cr);
        double x0, y0, x1, y1;
        cairo_fill_extents (cr, &x0, &y0, &x1, &y1);
        cairo_new_path (cr);

        // The plate spans the letters plus 4 on each side, and runs from 102 to 117 down, 3 clear
        // of the 105 to 114 text box. A shadow offset by 0.5, 0.8 goes under it and a hairline
        // inset by 0.4 over it.
        const auto left = x0 - 4.0, top = 102.0, width = x1 - x0 + 8.0, height = 15.0;
        cairo_rectangle (cr, left + 0.5, top + 0.8, width, height);
        cairo_set_source_rgba (cr, 0, 0, 0, 0.6);
        cairo_fill (cr);
        auto* plate = cairo_pattern_create_linear (0, top, 0, top + height);
        addStop (plate, 0.0, { 42, 38, 35 });
        addStop (plate, 1.0, { 24, 21, 19 });
        cairo_rectangle (cr, left, top, width, height);
        cairo_set_source (cr, plate);
        cairo_fill (cr);
        cairo_pattern_destroy (plate);
        cairo_rectangle (cr, left + 0.4, top + 0.4, width - 0.8, height - 0.8);
        cairo_set_source_rgba (cr, 1, 1, 1, 0.07);
        cairo_set_line_width (cr, 0.6);
        cairo_stroke (cr);

        text.path (cr);
        setColour (cr, { 225, 185, 57 });
        cairo_fill (cr);
    }
}

void drawTitle (cairo_t* cr)
{
    // The title is fitted into the box from 35, 256 to 271, 331, 236 by 75, which is the same
    // rectangle the clip below uses.
    FittedText title (cr, "Velmora", "DejaVu Serif", true, 0.18, 35, 256, 271, 331);

    // A thin red print misregistered under the black, as on a screen-printed box.
    cairo_save (cr);
    // The clip is set after the translate, so it moves with the red copy and trims it to the box
    // at the same offset as its letters.
    cairo_translate (cr, 1.6, 1.2);
    cairo_rectangle (cr, 35, 256, 236, 75);
    cairo_clip (cr);
    title.path (cr);
    setColour (cr, { 150, 18, 14 }, 0.85);
    cairo_fill (cr);
    cairo_restore (cr);

    title.path (cr);
    setColour (cr, { 22, 20, 18 });
    cairo_fill (cr);

    // partOf with index 1 fills one part of the title red again, over the black.
    title.partOf (cr, 1);
    setColour (cr, { 150, 18, 14 });
    cairo_fill (cr);
}

// A lamp built from nested discs: a shadow, a bezel lit from the upper left, and an inner ring
// with the gradient reversed so that it reads as recessed. Then come a dark disc and a dark red
// lens, which leave a black ring 1.1 wide between radii 6.6 and 5.5.
void drawIndicator (cairo_t* cr)
{
    constexpr double cx = 150, cy = 334;
    softDisc (cr, cx + 0.8, cy + 1.3, 9.0, 13.0, 0.55);

    auto* bezel = cairo_pattern_create_linear (cx - 9, cy - 9, cx + 9, cy + 9);
    addStop (bezel, 0.0, { 205, 203, 198 });
    addStop (bezel, 0.5, { 140, 138, 134 });
    addStop (bezel, 1.0, { 72, 70, 68 });
    fillCircle (cr, cx, cy, 9.75, bezel);

    auto* inner = cairo_pattern_create_linear (cx - 8, cy - 8, cx + 8, cy + 8);
    addStop (inner, 0.0, { 88, 86, 84 });
    addStop (inner, 1.0, { 190, 188, 182 });
    fillCircle (cr, cx, cy, 7.9, inner);

    cairo_arc (cr, cx, cy, 6.6, 0, 2 * M_PI);
    setColour (cr, { 20, 14, 12 });
    cairo_fill (cr);

    auto* lens = cairo_pattern_create_linear (cx - 5.5, cy - 5.5, cx + 5.5, cy + 5.5);
    addStop (lens, 0.0, { 82, 13, 11 });
    addStop (lens, 1.0, { 60, 10, 10 });
    fillCircle (cr, cx, cy, 5.5, lens);
}

// Angles start at −90°, the top in y-down space, and step by 60°, so corners sit at top and
// bottom. A corner radius of 24 gives 48 from corner to corner and 24 × √3 ≈ 41.57 across the
// flats.
void hexagon (cairo_t* cr, double cx, double cy, double cornerRadius)
{
    // Corners at top and bottom: flats on the left and right.
    for (int i = 0; i < 6; ++i)
    {
        const auto a = -M_PI / 2 + i * M_PI / 3;
        const auto x = cx + cornerRadius * std::cos (a), y = cy + cornerRadius * std::sin (a);
        i == 0 ? cairo_move_to (cr, x, y) : cairo_line_to (cr, x, y);
    }
    cairo_close_path (cr);
}

void drawFootswitch (cairo_t* cr)
{
    constexpr double cx = 150, cy = 395;
    softDisc (cr, cx + 1.0, cy + 2.0, 28, 34, 0.5);

    auto* plate = cairo_pattern_create_linear (cx - 29, cy - 29, cx + 29, cy + 29);
    addStop (plate, 0.0, { 150, 138, 122 });
    addStop (plate, 0.5, { 108, 98, 88 });
    addStop (plate, 1.0, { 64, 58, 52 });
    fillCircle (cr, cx, cy, 29, plate);

    Random random (31);
    cairo_set_line_width (cr, 0.35);
    // 40 concentric hairlines, from radius 1.0 to 28.3 in steps of 0.7, texture the plate inside
    // the rim stroked at 28.6. Each is white or black by chance, at alpha 0.03 to 0.09.
    for (double r = 1.0; r < 28.6; r += 0.7)
    {
        cairo_arc (cr, cx, cy, r, 0, 2 * M_PI);
        const auto light = random.next() < 0.5;
        cairo_set_source_rgba (cr, light ? 1 : 0, light ? 1 : 0, light ? 1 : 0, random.between (0.03, 0.09));
        cairo_stroke (cr);
    }
    cairo_arc (cr, cx, cy, 28.6, 0, 2 * M_PI);
    cairo_set_source_rgba (cr, 0.1, 0.08, 0.06, 0.8);
    cairo_set_line_width (cr, 0.8);
    cairo_stroke (cr);

    // Hexagonal nut: 48 from corner to corner, 41.5 across the flats.
    softDisc (cr, cx + 0.8, cy + 1.5, 20, 25, 0.45);
    hexagon (cr, cx, cy, 24);
    auto* nut = cairo_pattern_create_linear (cx - 20, cy - 24, cx + 20, cy + 24);
    addStop (nut, 0.0, { 222, 220, 214 });
    addStop (nut, 0.45, { 158, 156, 152 });
    addStop (nut, 1.0, { 88, 86, 84 });
    cairo_set_source (cr, nut);
    cairo_fill_preserve (cr);
    cairo_pattern_destroy (nut);
    cairo_set_source_rgba (cr, 0.12, 0.11, 0.1, 0.9);
    cairo_set_line_width (cr, 0.7);
    cairo_stroke (cr);

    // The chamfer's circle on the nut's face.
    cairo_arc (cr, cx, cy, 20.4, 0, 2 * M_PI);
    // The chamfer circle's radius of 20.4 stays inside the nut's flats, whose half-width is about
    // 20.78. Its stroke fades from clear at the upper left to 0.35 white at the lower right.
    auto* chamfer = cairo_pattern_create_linear (cx - 20, cy - 20, cx + 20, cy + 20);
    addStop (chamfer, 0.0, { 255, 255, 255 }, 0.0);
    addStop (chamfer, 1.0, { 255, 255, 255 }, 0.35);
    cairo_set_source (cr, chamfer);
    cairo_set_line_width (cr, 0.8);
    cairo_stroke (cr);
    cairo_pattern_destroy (chamfer);

    // A dark recess of radius 17.6, which leaves a 2.35-wide gap around the dome of radius 15.25.
    cairo_arc (cr, cx, cy, 17.6, 0, 2 * M_PI);
    setColour (cr, { 30, 27, 25 });
    cairo_fill (cr);

    // Domed button, 30.5 across, lit from the upper left.
    auto* dome = cairo_pattern_create_radial (cx - 5, cy - 6, 1.0, cx, cy, 15.25);
    addStop (dome, 0.0, { 248, 248, 245 });
    addStop (dome, 0.35, { 196, 196, 192 });
    addStop (dome, 0.8, { 120, 120, 118 });
    addStop (dome, 1.0, { 70, 70, 70 });
    fillCircle (cr, cx, cy, 15.25, dome);

    // From 0.1π to 0.9π the arc passes through π/2, the bottom in y-down space, so this highlight
    // rims the dome's lower edge.
    cairo_arc (cr, cx, cy, 14.6, M_PI * 0.1, M_PI * 0.9);
    cairo_set_source_rgba (cr, 1, 1, 1, 0.25);
    cairo_set_line_width (cr, 0.8);
    cairo_stroke (cr);
}

// turn rotates the cross slot, in radians. Each of the two slots is a dark bar 10.4 by 1.8 with a
// light strip along its lower inside edge, and the second is turned a quarter turn from the first.
// The save and restore keep the translate and rotations from reaching later drawing.
void drawScrew (cairo_t* cr, double cx, double cy, double turn)
{
    softDisc (cr, cx + 0.7, cy + 1.2, 7.0, 10.0, 0.55);

    auto* head = cairo_pattern_create_radial (cx - 2.5, cy - 3, 0.5, cx, cy, 7.5);
    addStop (head, 0.0, { 232, 230, 224 });
    addStop (head, 0.55, { 160, 158, 152 });
    addStop (head, 1.0, { 82, 80, 76 });
    cairo_arc (cr, cx, cy, 7.5, 0, 2 * M_PI);
    cairo_set_source (cr, head);
    cairo_fill_preserve (cr);
    cairo_pattern_destroy (head);
    cairo_set_source_rgba (cr, 0.1, 0.09, 0.08, 0.8);
    cairo_set_line_width (cr, 0.5);
    cairo_stroke (cr);

    cairo_save (cr);
    cairo_translate (cr, cx, cy);
    cairo_rotate (cr, turn);
    for (int i = 0; i < 2; ++i)
    {
        cairo_rectangle (cr, -5.2, -0.9, 10.4, 1.8);
        cairo_set_source_rgba (cr, 0.12, 0.11, 0.1, 0.95);
        cairo_fill (cr);
        cairo_rectangle (cr, -5.0, 0.5, 10.0, 0.5);
        cairo_set_source_rgba (cr, 1, 1, 1, 0.25);
        cairo_fill (cr);
        cairo_rotate (cr, M_PI / 2);
    }
    cairo_restore (cr);
}

void drawMakersName (cairo_t* cr)
{
    // The maker's name fits into 108 to 191 across and 433.5 to 442 down, level with the lower
    // screws at y 438.
    FittedText maker (cr, "QUENDRAVAL", "DejaVu Sans", true, 0.0, 108, 433.5, 191, 442);
    maker.path (cr);
    setColour (cr, { 20, 16, 14 });
    cairo_fill (cr);
}

// The box's edge: a darker band and a thin highlight, as on a folded enclosure.
void drawEdges (cairo_t* cr)
{
    struct { double x0, y0, x1, y1; } sides[] {
        { 0, 0, 7, 0 }, { 300, 0, 293, 0 }, { 0, 0, 0, 7 }, { 0, 460, 0, 453 },
    };
    for (const auto& s : sides)
    {
        // Linear gradients pad by default, so painting the whole window darkens only the 7-wide
        // band: past its inner end the pattern stays at alpha 0. Corners get two bands.
        auto* band = cairo_pattern_create_linear (s.x0, s.y0, s.x1, s.y1);
        cairo_pattern_add_color_stop_rgba (band, 0.0, 0, 0, 0, 0.55);
        cairo_pattern_add_color_stop_rgba (band, 1.0, 0, 0, 0, 0.0);
        cairo_set_source (cr, band);
        cairo_paint (cr);
        cairo_pattern_destroy (band);
    }
    // A 0.5-wide light line inset 1.25 from every side of the 300 by 460 window.
    cairo_rectangle (cr, 1.25, 1.25, 297.5, 457.5);
    cairo_set_source_rgba (cr, 1, 1, 1, 0.08);
    cairo_set_line_width (cr, 0.5);
    cairo_stroke (cr);
}
} // namespace

cairo_surface_t* drawBackground()
{
    // RGB24 has no alpha channel, so the image is opaque. 600 by 920 at scale 2 gives the 300 by
    // 460 units the helpers draw in.
    auto* surface = cairo_image_surface_create (CAIRO_FORMAT_RGB24, 600, 920);
    auto* cr = cairo_create (surface);
    cairo_scale (cr, 2.0, 2.0);

    // The call order is the stacking order: each call draws over the ones before it.
    drawLowerFace (cr);
    drawUpperFace (cr);
    drawKnobWells (cr);
    drawKnobNames (cr);
    drawTitle (cr);
    drawIndicator (cr);
    drawFootswitch (cr);
    drawMakersName (cr);
    drawEdges (cr);

    // Screws sit 22 in from each corner, each slot at its own turn in radians.
    const double screws[][3] { { 22, 22, 0.3 }, { 278, 22, 1.1 }, { 22, 438, 0.8 }, { 278, 438, 0.1 } };
    for (const auto& s : screws)
        drawScrew (cr, s[0], s[1], s[2]);

    // The context is destroyed before addGrain, which works on the surface itself.
    cairo_destroy (cr);
    addGrain (surface, 3.0, 5);
    return surface;
}
} // namespace artwork
