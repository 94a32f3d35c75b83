#include "NumberText.h"
#include "StateBlob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using namespace stateBlob;

namespace
{
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

uint64_t bitsOf (double value)
{
    uint64_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

uint32_t bitsOf (float value)
{
    uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

// A text and what it gives on each route: as a number, typed for a knob and
// for the switch, and restored as the value of a knob and of the switch.
struct Reading
{
    std::string text;
    double number;
    float knobTyped; // the plain value
    bool switchTyped;
    float knobRestored; // over 0.33
    std::string knobSavedAs;
    float switchRestored; // over on
};

// Texts a host or a saved project gives in the ordinary course. Each reads
// exactly as the framework's reader has always read it: the numbers are its
// readings, to the bit.
const Reading ordinaryTexts[] {
    { "0.6499999761581421", 0x1.4cccccp-1, 0.65f, false, 0.65f, "0.6499999761581421", 1.0f },
    { "0.800000011920929", 0x1.99999ap-1, 0.8f, false, 0.8f, "0.800000011920929", 1.0f },
    { "0.2000000029802322", 0x1.999999fffffffp-3, 0.2f, false, 0.2f, "0.2000000029802322", 0.0f },
    { "0.5", 0.5, 0.5f, false, 0.5f, "0.5", 1.0f },
    { "1.0", 1.0, 1.0f, true, 1.0f, "1.0", 1.0f },
    { "0.0", 0.0, 0.0f, false, 0.0f, "0.0", 0.0f },
    { "1.5", 1.5, 1.0f, true, 1.0f, "1.0", 1.0f },
    { "-2", -2.0, 0.0f, true, 0.0f, "0.0", 0.0f },
    { "0.65", 0x1.4cccccccccccdp-1, 0.65f, false, 0.65f, "0.65", 1.0f },
    { "65 %", 65.0, 1.0f, true, 1.0f, "1.0", 1.0f },
    { "65", 65.0, 1.0f, true, 1.0f, "1.0", 1.0f },
    { "-3", -3.0, 0.0f, true, 0.0f, "0.0", 0.0f },
    { "0.3", 0x1.3333333333333p-2, 0.3f, false, 0.3f, "0.3", 0.0f },
    { "  0.25", 0.25, 0.25f, false, 0.25f, "  0.25", 0.0f },
    { "0,5", 0.0, 0.0f, false, 0.0f, "0,5", 0.0f },
    { "0.25 dB", 0.25, 0.25f, false, 0.25f, "0.25 dB", 0.0f },
    { "+0.5", 0.5, 0.5f, false, 0.5f, "+0.5", 1.0f },
    { ".5", 0.5, 0.5f, false, 0.5f, ".5", 1.0f },
    { "+1", 1.0, 1.0f, true, 1.0f, "+1", 1.0f },
    { "-1", -1.0, 0.0f, true, 0.0f, "0.0", 0.0f },
    { "1.9", 0x1.e666666666666p+0, 1.0f, true, 1.0f, "1.0", 1.0f },
    { "0.7", 0x1.6666666666666p-1, 0.7f, false, 0.7f, "0.7", 1.0f },
    { "-0", 0.0, 0.0f, false, 0.0f, "-0", 0.0f },
    { "-0.0", -0.0, 0.0f, false, 0.0f, "-0.0", 0.0f },
    { "On", 0.0, 0.0f, true, 0.0f, "On", 0.0f },
    { "Off", 0.0, 0.0f, false, 0.0f, "Off", 0.0f },
    { "yes", 0.0, 0.0f, true, 0.0f, "yes", 0.0f },
    { "abc", 0.0, 0.0f, false, 0.0f, "abc", 0.0f },
    { "", 0.0, 0.0f, false, 0.0f, "", 0.0f },
    { "inf", infinity, 1.0f, false, 1.0f, "1.0", 1.0f },
    { "-inf", -infinity, 0.0f, false, 0.0f, "0.0", 0.0f },
    { "nan", notANumber, std::numeric_limits<float>::quiet_NaN(), false, 0.65f, "0.6499999761581421", 1.0f },
    { "1e400", infinity, 1.0f, true, 1.0f, "1.0", 1.0f },
    { "-1e400", -infinity, 0.0f, true, 0.0f, "0.0", 0.0f },
};

std::string zeros (size_t count)
{
    return std::string (count, '0');
}

const std::string halfwayAboveOne = "1.00000000000000011102230246251565404236316680908203125";

// Exponents of ten digits and more, and mantissas longer than the
// framework's 18 significant digits: read as a correctly rounded reading
// reads them.
const Reading longTexts[] {
    { "1e2147483648", infinity, 1.0f, true, 1.0f, "1.0", 1.0f },
    { "-1e2147483648", -infinity, 0.0f, true, 0.0f, "0.0", 0.0f },
    { "1e-99999999999", 0.0, 0.0f, false, 0.0f, "0.0", 0.0f },
    { "65e-2147483650", 0.0, 0.0f, false, 0.0f, "0.0", 0.0f },
    { "1e99999999999999999999999999999", infinity, 1.0f, true, 1.0f, "1.0", 1.0f },
    { "1e-400", 0.0, 0.0f, false, 0.0f, "1e-400", 0.0f },
    // Below double's normal range the framework reads 0; as a float it is 0
    // all the same, so the text stays.
    { "1e-310", 0x0.012688b70e62bp-1022, 0.0f, false, 0.0f, "1e-310", 0.0f },
    { "6.5e-" + zeros (20) + "1", 0x1.4cccccccccccdp-1, 0.65f, false, 0.65f, "6.5e-" + zeros (20) + "1", 1.0f },
    { "0.65e+" + zeros (30), 0x1.4cccccccccccdp-1, 0.65f, false, 0.65f, "0.65e+" + zeros (30), 1.0f },
    { "1e" + zeros (15) + "5", 1.0e5, 1.0f, true, 1.0f, "1.0", 1.0f },
    // The framework keeps the leading zeros of a fraction as significant
    // digits and reads these as 0.
    { "0." + zeros (30) + "65e31", 6.5, 1.0f, true, 1.0f, "1.0", 1.0f },
    { "0." + zeros (30) + "65e30", 0x1.4cccccccccccdp-1, 0.65f, false, 0.65f, "0.65", 1.0f },
    { "0." + zeros (20) + "1", 0x1.2e3b40a0e9b4fp-70, 0x1.2e3b4p-70f, false, 0x1.2e3b4p-70f, "9.999999999999999e-22",
      0.0f },
    { "0." + zeros (400) + "65e400", 0x1.4cccccccccccdp-1, 0.65f, false, 0.65f, "0.65", 1.0f },
    { "65" + zeros (2000) + "e-2002", 0x1.4cccccccccccdp-1, 0.65f, false, 0.65f, "65" + zeros (2000) + "e-2002", 1.0f },
    // Exactly halfway between 1 and the double above it ties to even; a digit
    // far beyond the framework's 18 and this reader's 800 still counts. Both
    // give the knob 1 all the same, so the text stays.
    { halfwayAboveOne, 1.0, 1.0f, true, 1.0f, halfwayAboveOne, 1.0f },
    { halfwayAboveOne + zeros (900) + "1", 0x1.0000000000001p+0, 1.0f, true, 1.0f, halfwayAboveOne + zeros (900) + "1",
      1.0f },
    // The switch's integer part, decided on the digits, not the rounded value.
    { "0." + std::string (40, '9'), 1.0, 1.0f, false, 1.0f, "0." + std::string (40, '9'), 1.0f },
    // The switch now reads the exponent, and no longer wraps a whole number
    // at 2^32 (the framework read these three off, on and off).
    { "0.5e1", 5.0, 1.0f, true, 1.0f, "1.0", 1.0f },
    { "1e-1", 0x1.999999999999ap-4, 0.1f, false, 0.1f, "1e-1", 0.0f },
    { "4294967296", 0x1p+32, 1.0f, true, 1.0f, "1.0", 1.0f },
};

bool sameNumber (double a, double b)
{
    return bitsOf (a) == bitsOf (b) || (std::isnan (a) && std::isnan (b));
}

bool sameFloat (float a, float b)
{
    return bitsOf (a) == bitsOf (b) || (std::isnan (a) && std::isnan (b));
}

std::string savedValueOf (const std::string& document, const std::string& id)
{
    const auto start = document.find ("id=\"" + id + "\" value=\"");
    if (start == std::string::npos)
        return "(none)";
    const auto valueStart = start + id.size() + 13;
    return document.substr (valueStart, document.find ('"', valueStart) - valueStart);
}

void expectEveryRoute (const Reading& reading)
{
    SCOPED_TRACE ("\"" + reading.text.substr (0, 80) + "\"");
    const NumberText number (reading.text);

    Pedal pedal;
    auto& knob = *pedal.apvts.getParameter ("fuzz");
    auto& onSwitch = *pedal.apvts.getParameter ("on");

    EXPECT_TRUE (sameFloat (knob.convertFrom0to1 (knob.getValueForText (reading.text)), reading.knobTyped))
        << knob.getValueForText (reading.text);
    EXPECT_EQ (onSwitch.getValueForText (reading.text), reading.switchTyped ? 1.0f : 0.0f);

    knob.setValueNotifyingHost (0.33f);
    restore (pedal,
             wrap (declaration + "<state>" + param ("fuzz", reading.text) + param ("on", reading.text) + "</state>"));
    EXPECT_TRUE (sameFloat (pedal.apvts.getRawParameterValue ("fuzz")->load(), reading.knobRestored))
        << pedal.apvts.getRawParameterValue ("fuzz")->load();
    EXPECT_EQ (pedal.apvts.getRawParameterValue ("on")->load(), reading.switchRestored);

    const auto saved = savedText (pedal);
    EXPECT_EQ (savedValueOf (saved, "fuzz"), reading.knobSavedAs);

    // What was saved restores to the same values.
    Pedal again;
    restore (again, wrap (saved));
    EXPECT_EQ (valuesOf (again), valuesOf (pedal));
}
} // namespace

TEST (NumberText, OrdinaryTextsReadAsTheFrameworkHasAlwaysReadThem)
{
    for (const auto& reading : ordinaryTexts)
    {
        SCOPED_TRACE ("\"" + reading.text + "\"");
        const NumberText number (reading.text);

        EXPECT_TRUE (sameNumber (juce::String (reading.text).getDoubleValue(), reading.number));
        EXPECT_TRUE (number.frameworkReadsAlike());
        EXPECT_TRUE (sameFloat (number.toFloat(), (float) reading.number));
        // A correctly rounded reading gives the same number; only a zero may
        // differ in sign from the framework's.
        EXPECT_TRUE (sameNumber (number.value(), reading.number) || (number.value() == 0.0 && reading.number == 0.0))
            << number.value();
    }
}

TEST (NumberText, LongExponentsAndMantissasAreReadCorrectlyRounded)
{
    for (const auto& reading : longTexts)
    {
        SCOPED_TRACE ("\"" + reading.text.substr (0, 80) + "\"");
        EXPECT_TRUE (sameNumber (NumberText (reading.text).value(), reading.number))
            << NumberText (reading.text).value();
    }
}

// The framework's reader overflows an int on these, so it is never asked.
TEST (NumberText, TextsTheFrameworkWouldOverflowOnAreNotItsToRead)
{
    const std::string overflowing[] { "1e2147483648", "1e-2147483648", "-1e99999999999",
                                      "1e" + zeros (40) + "3000000000" };

    for (const auto& text : overflowing)
    {
        SCOPED_TRACE (text);
        EXPECT_FALSE (NumberText (text).frameworkReadsAlike());
    }

    // An exponent that just fits is read alike.
    EXPECT_TRUE (NumberText (".5e2147483647").frameworkReadsAlike());
    EXPECT_TRUE (NumberText (".5e-2147483647").frameworkReadsAlike());
}

TEST (NumberText, OrdinaryTextsKeepTheirValueOnEveryRoute)
{
    for (const auto& reading : ordinaryTexts)
        expectEveryRoute (reading);
}

TEST (NumberText, LongTextsReadCorrectlyOnEveryRoute)
{
    for (const auto& reading : longTexts)
        expectEveryRoute (reading);
}
