/*
 * Checks how typed and restored texts become normalized values, for the Fuzz knob and the On
 * switch. Each HostReading row drives two paths: expectTyped asks the plug-in's text-to-value
 * conversion, and expectRestored writes the text as the value of both PARAM elements in a state
 * blob, restores it and reads the controller. The ordinary rows pin what the module already gives;
 * the long rows add extreme exponents and digit counts, which must still come out correctly
 * rounded.
 */
#include "HostFixture.h"

#include <cstring>
#include <limits>

using namespace hostTest;

namespace
{
uint64 bitsOf (double value)
{
    uint64 bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

// A text, what the host gets for it typed for a knob and for the switch, and
// what a restored document with it as the value of both sets.
struct HostReading
{
    std::string text;
    double knobTyped;
    double switchTyped;
    double knobRestored; // over 0.25
    double switchRestored;
};

// Texts a host types or a saved project holds in the ordinary course: each
// gives exactly what the module has always given for it.
const HostReading ordinaryTexts[] {
    { "0.6499999761581421", (double) 0.65f, 0.0, (double) 0.65f, 1.0 },
    { "0.800000011920929", (double) 0.8f, 0.0, (double) 0.8f, 1.0 },
    { "0.2000000029802322", (double) 0.2f, 0.0, (double) 0.2f, 0.0 },
    { "0.5", 0.5, 0.0, 0.5, 1.0 },
    { "1.0", 1.0, 1.0, 1.0, 1.0 },
    { "0.0", 0.0, 0.0, 0.0, 0.0 },
    { "1.5", 1.0, 1.0, 1.0, 1.0 },
    { "-2", 0.0, 1.0, 0.0, 0.0 },
    { "0.65", (double) 0.65f, 0.0, (double) 0.65f, 1.0 },
    { "65 %", 1.0, 1.0, 1.0, 1.0 },
    { "-3", 0.0, 1.0, 0.0, 0.0 },
    { "  0.25", 0.25, 0.0, 0.25, 0.0 },
    { "0,5", 0.0, 0.0, 0.0, 0.0 },
    { "0.25 dB", 0.25, 0.0, 0.25, 0.0 },
    { "+1", 1.0, 1.0, 1.0, 1.0 },
    { "-0", 0.0, 0.0, 0.0, 0.0 },
    { "-0.0", 0.0, 0.0, 0.0, 0.0 },
    { "On", 0.0, 1.0, 0.0, 0.0 },
    { "off", 0.0, 0.0, 0.0, 0.0 },
    { "inf", 1.0, 0.0, 1.0, 1.0 },
    { "-inf", 0.0, 0.0, 0.0, 0.0 },
    { "nan", (double) 0.65f, 0.0, (double) 0.65f, 1.0 },
    { "1e400", 1.0, 1.0, 1.0, 1.0 },
    { "-1e400", 0.0, 1.0, 0.0, 0.0 },
};

// Exponents of ten digits and more, and mantissas beyond the framework's 18
// significant digits, within the 127 characters a host can type.
const HostReading longTexts[] {
    { "1e2147483648", 1.0, 1.0, 1.0, 1.0 },
    { "-1e2147483648", 0.0, 1.0, 0.0, 0.0 },
    { "1e-99999999999", 0.0, 0.0, 0.0, 0.0 },
    { "65e-2147483650", 0.0, 0.0, 0.0, 0.0 },
    { "1e-400", 0.0, 0.0, 0.0, 0.0 },
    { "6.5e-000000000000000000001", (double) 0.65f, 0.0, (double) 0.65f, 1.0 },
    { "0.65e+000000000000000000000000", (double) 0.65f, 0.0, (double) 0.65f, 1.0 },
    { "0." + std::string (30, '0') + "65e30", (double) 0.65f, 0.0, (double) 0.65f, 1.0 },
    { "0." + std::string (90, '0') + "65e90", (double) 0.65f, 0.0, (double) 0.65f, 1.0 },
    { "0.5e1", 1.0, 1.0, 1.0, 1.0 },
    { "1e-1", (double) 0.1f, 0.0, (double) 0.1f, 0.0 },
};

class HostNumberText : public PluginTest
{
protected:
    void expectTyped (const HostReading& reading)
    {
        // The knob is compared by bits: the "-0" row must give +0.0, and "0.65" must give (double)
        // 0.65f, not 0.65.
        const auto knob = plugin->parameterValueForText (fuzzId, reading.text);
        ASSERT_TRUE (knob.has_value());
        EXPECT_EQ (bitsOf (*knob), bitsOf (reading.knobTyped)) << *knob;

        // The switch is compared by value; its typed reading need not match its restored one, as
        // the "-2" row shows with 1.0 typed and 0.0 restored.
        const auto onSwitch = plugin->parameterValueForText (onId, reading.text);
        ASSERT_TRUE (onSwitch.has_value());
        EXPECT_EQ (*onSwitch, reading.switchTyped);
    }

    void expectRestored (const HostReading& reading)
    {
        // Fuzz starts at 0.25 before each restore, so the expected value has to be written by the
        // restore unless it is 0.25 itself.
        plugin->setParameter (fuzzId, 0.25);

        const auto document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <state><PARAM id=\"fuzz\" value=\""
                              + reading.text + "\"/><PARAM id=\"on\" value=\"" + reading.text + "\"/></state>";
        // The blob is the four fixed header bytes, the document's length in four little-endian
        // bytes, the document and a closing zero byte, with no trailer.
        std::vector<uint8> blob { 0x56, 0x43, 0x32, 0x21 };
        for (int shift = 0; shift < 32; shift += 8)
            blob.push_back ((uint8) (document.size() >> shift));
        blob.insert (blob.end(), document.begin(), document.end());
        blob.push_back (0);

        // Every row must restore with kResultOk, the "nan" row included, where Fuzz takes its
        // default (double) 0.65f.
        EXPECT_EQ (plugin->setState (blob), kResultOk);
        EXPECT_EQ (controller().getParamNormalized (fuzzId), reading.knobRestored);
        EXPECT_EQ (controller().getParamNormalized (onId), reading.switchRestored);
    }
};
} // namespace

TEST_F (HostNumberText, OrdinaryTypedTextGivesWhatItAlwaysGave)
{
    for (const auto& reading : ordinaryTexts)
    {
        SCOPED_TRACE ("\"" + reading.text + "\"");
        expectTyped (reading);
    }
}

TEST_F (HostNumberText, LongTypedTextReadsCorrectlyRounded)
{
    for (const auto& reading : longTexts)
    {
        SCOPED_TRACE ("\"" + reading.text + "\"");
        // A row added past the limit fails here instead of testing a text no host could type.
        ASSERT_LE (reading.text.size(), 127u);
        expectTyped (reading);
    }
}

TEST_F (HostNumberText, RestoredValuesReadAsTheyAlwaysDidOrCorrectlyRounded)
{
    for (const auto& reading : ordinaryTexts)
    {
        SCOPED_TRACE ("\"" + reading.text + "\"");
        expectRestored (reading);
    }

    // The long rows restore too, with exponents such as 2147483648 taking the ends of the range
    // and "1e-400" reading as 0.0.
    for (const auto& reading : longTexts)
    {
        SCOPED_TRACE ("\"" + reading.text + "\"");
        expectRestored (reading);
    }
}
