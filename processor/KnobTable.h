#pragma once

// One row per knob: the parameter it drives and where the window draws it.
// The row index is the knob index everywhere (parameter pointers, editor knobs).
struct KnobSpec
{
    const char* id;
    const char* name;
    float defaultValue;
    int x;
    int y;
};

inline constexpr KnobSpec knobSpecs[] {
    { "fuzz",   "Fuzz",   0.65f, 45,  70 },
    { "silt",   "Silt",   0.5f,  115, 70 },
    { "starve", "Starve", 0.2f,  185, 70 },
    { "level",  "Level",  0.8f,  255, 70 },
};

inline constexpr int numKnobs = (int) (sizeof (knobSpecs) / sizeof (knobSpecs[0]));
static_assert (numKnobs == 4);
