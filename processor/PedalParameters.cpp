#include "NumberText.h"
#include "Pedal.h"

#include <cstdint>
#include <cstring>

const std::function<juce::String (float, int)> percentStringFromValue = [] (float value, int)
{
    const float percent = value * 100.0f;

    // Adding 1.5 * 2^52 leaves the integer nearest the value, ties to even, in
    // the low bits of the double's mantissa: exactly what the shown text uses.
    const double shifted = (double) percent + 6755399441055744.0;
    std::uint64_t bits;
    std::memcpy (&bits, &shifted, sizeof (bits));
    const auto rounded = (std::int32_t) (std::uint32_t) bits;

    return juce::String (rounded) + " %";
};

namespace
{
// Typed text gives a knob the number it starts with, limited to the range by
// the parameter itself.
float knobValueFromText (const juce::String& text)
{
    return NumberText (text).toFloat();
}

// The switch's own words, in any case, decide first. Otherwise it has only
// ever read a whole number written in digits after at most one sign, with
// anything after it ignored, and was on when that was not 0. It still takes
// only digits ("inf" and "nan" are no number to it), but now reads the
// fraction and exponent too: on when the magnitude is at least 1.
bool switchStateFromText (const juce::String& text)
{
    const auto lowerCase = text.toLowerCase();

    for (const auto* word : { "on", "yes", "true" })
        if (lowerCase == TRANS (word))
            return true;

    for (const auto* word : { "off", "no", "false" })
        if (lowerCase == TRANS (word))
            return false;

    const NumberText number (text);
    return number.isWrittenInDigits() && number.reachesOne();
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout Pedal::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    const auto attributes = juce::AudioParameterFloatAttributes()
                                .withStringFromValueFunction (percentStringFromValue)
                                .withValueFromStringFunction (knobValueFromText);

    for (const auto& knob : knobSpecs)
    {
        juce::NormalisableRange<float> range { 0.0f, 1.0f, 0.0f, 1.0f, false };
        juce::ParameterID id { juce::String (knob.id), 1 };

        layout.add (std::make_unique<juce::AudioParameterFloat> (id, juce::String (knob.name), range, knob.defaultValue,
                                                                 attributes));
    }

    const auto switchAttributes
        = juce::AudioParameterBoolAttributes().withValueFromStringFunction (switchStateFromText);
    layout.add (
        std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "on", 1 }, "On", true, switchAttributes));
    return layout;
}
