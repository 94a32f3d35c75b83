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

juce::AudioProcessorValueTreeState::ParameterLayout Pedal::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    const auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction (percentStringFromValue);

    for (const auto& knob : knobSpecs)
    {
        juce::NormalisableRange<float> range { 0.0f, 1.0f, 0.0f, 1.0f, false };
        juce::ParameterID id { juce::String (knob.id), 1 };

        layout.add (std::make_unique<juce::AudioParameterFloat> (id, juce::String (knob.name), range,
                                                                 knob.defaultValue, attributes));
    }

    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "on", 1 }, "On", true,
                                                            juce::AudioParameterBoolAttributes()));
    return layout;
}
