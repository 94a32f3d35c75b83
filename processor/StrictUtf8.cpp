#include "StrictUtf8.h"

bool isStrictUtf8 (const char* text, size_t numBytes) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    size_t i = 0;

    while (i < numBytes)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The range the second byte must fall in is what rules out overlong
        // forms (after E0 and F0), surrogates (after ED) and code points
        // above U+10FFFF (after F4). A continuation byte, C0, C1 (overlong
        // by construction) and F5 to FF never lead.
        int numContinuations = 0;
        unsigned char low = 0x80, high = 0xBF;

        if (lead >= 0xC2 && lead <= 0xDF)       numContinuations = 1;
        else if (lead == 0xE0)                  { numContinuations = 2; low = 0xA0; }
        else if (lead == 0xED)                  { numContinuations = 2; high = 0x9F; }
        else if (lead >= 0xE1 && lead <= 0xEF)  numContinuations = 2;
        else if (lead == 0xF0)                  { numContinuations = 3; low = 0x90; }
        else if (lead >= 0xF1 && lead <= 0xF3)  numContinuations = 3;
        else if (lead == 0xF4)                  { numContinuations = 3; high = 0x8F; }
        else                                    return false;

        if (numBytes - i <= (size_t) numContinuations)
            return false;

        if (bytes[i + 1] < low || bytes[i + 1] > high)
            return false;

        for (int k = 2; k <= numContinuations; ++k)
            if ((bytes[i + (size_t) k] & 0xC0) != 0x80)
                return false;

        i += (size_t) numContinuations + 1;
    }

    return true;
}
