// velmora-artwork: draws the pedal face and the knob into a resources folder.

#include "Artwork.h"
#include "PngFile.h"

#include <cstdio>
#include <string>

int main (int argc, char** argv)
{
    // Without an argument the images go to a folder named resources, relative to the working
    // directory.
    const std::string folder = argc > 1 ? argv[1] : "resources";

    auto* background = artwork::drawBackground();
    auto* knob = artwork::drawKnob();

    // The knob is written with the flag set and the background without it. The && skips the knob
    // when the background fails, and both surfaces are destroyed below either way.
    const auto ok = artwork::writePng (background, folder + "/background.png", false)
                 && artwork::writePng (knob, folder + "/knob.png", true);

    cairo_surface_destroy (background);
    cairo_surface_destroy (knob);

    if (! ok)
    {
        std::fprintf (stderr, "could not write the images into %s\n", folder.c_str());
        return 1;
    }

    std::printf ("wrote %s/background.png and %s/knob.png\n", folder.c_str(), folder.c_str());
    return 0;
}
