/*
 * Checks the parameter layout a Pedal exposes: five parameters in a fixed order with exact ids,
 * names and default float bits; four continuous linear knobs whose text is a rounded percentage
 * and whose typed text is read as a plain number and clamped; a boolean switch that keeps the
 * framework's On/Off texts; and the raw-value pointers Pedal holds for its audio thread. The
 * expectedParameters table drives most tests by index, so its row order must match the layout
 * order, with the knobs in rows 0 to 3 and the switch in row 4. PedalInspector is how the last
 * test reaches Pedal's private pointers.
 */
#include "PedalInspector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
struct ExpectedParameter
{
    const char* id;
    const char* name;
    uint32_t defaultBits; // the default's float bits, so that 0.65f cannot pass as 0.65
};

// Rows are in layout order, and the tests index this array by parameter index, so reordering it
// would break every test that loops over it.
constexpr ExpectedParameter expectedParameters[] {
    { "fuzz",   "Fuzz",   0x3F266666 },
    { "silt",   "Silt",   0x3F000000 },
    { "starve", "Starve", 0x3E4CCCCD },
    { "level",  "Level",  0x3F4CCCCD },
    { "on",     "On",     0x3F800000 },
};

// Copies the float's bytes into a uint32_t with memcpy, so EXPECT_EQ on the result compares exact
// bit patterns: two floats that are merely close differ here, and -0.0f and 0.0f do not compare
// equal.
uint32_t bitsOf (float value)
{
    uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

juce::RangedAudioParameter& parameter (Pedal& pedal, const char* id)
{
    auto* found = pedal.apvts.getParameter (id);
    // Uses EXPECT_NE rather than ASSERT_NE because gtest's ASSERT macros may only be used in
    // functions that return void; the id is streamed so that a failure names the parameter that
    // was looked up.
    EXPECT_NE (found, nullptr) << id;
    return *found;
}
} // namespace

TEST (ParameterLayout, FiveParametersInLayoutOrderWithExactDefaults)
{
    Pedal pedal;
    const auto& parameters = pedal.getParameters();
    // ASSERT stops the test here, so the loop below never indexes past the end when the count is
    // not five.
    ASSERT_EQ (parameters.size(), 5);

    for (int i = 0; i < 5; ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.id);

        // Every entry, the switch included, must be a RangedAudioParameter; the switch's more
        // specific type is checked once the loop is done.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterIndex(), i);
        EXPECT_EQ (p->paramID, expected.id);
        EXPECT_EQ (p->getName (128), expected.name);
        // Both the declared default and the current value must carry the default's exact bits,
        // which shows that a newly made Pedal starts at its defaults.
        EXPECT_EQ (bitsOf (p->getDefaultValue()), expected.defaultBits);
        EXPECT_EQ (bitsOf (p->getValue()), expected.defaultBits);

        // These pin properties a host reads, and each parameter is expected to report the same
        // generic settings.
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_TRUE (p->getLabel().isEmpty());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_FALSE (p->isOrientationInverted());
    }

    // Only index 4 is checked as AudioParameterBool; the next test checks that the first four are
    // AudioParameterFloat.
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameters[4]), nullptr);
}

TEST (ParameterLayout, KnobsAreContinuousAndLinear)
{
    Pedal pedal;

    // Only the first four entries are knobs; the switch is covered by
    // SwitchKeepsTheFrameworkTexts.
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (expectedParameters[i].id);
        auto* knob = dynamic_cast<juce::AudioParameterFloat*> (pedal.getParameters()[i]);
        ASSERT_NE (knob, nullptr);

        EXPECT_EQ (knob->range.start, 0.0f);
        EXPECT_EQ (knob->range.end, 1.0f);
        // A zero interval means no snapping to steps, and with a skew of 1 over 0 to 1 the
        // normalised value and the real value are the same number.
        EXPECT_EQ (knob->range.interval, 0.0f);
        EXPECT_EQ (knob->range.skew, 1.0f);
        EXPECT_FALSE (knob->range.symmetricSkew);
        EXPECT_FALSE (knob->isDiscrete());

        // A value between two whole percents must survive unsnapped.
        knob->setValueNotifyingHost (0.3f);
        // Because the mapping is the identity, the normalised value passed in comes back from
        // get() unchanged and can be compared exactly.
        EXPECT_EQ (knob->get(), 0.3f);
        knob->setValueNotifyingHost (0.123456f);
        EXPECT_EQ (knob->get(), 0.123456f);
    }
}

TEST (ParameterLayout, PercentTextRoundsTheFloatProductTiesToEven)
{
    struct Case { float value; const char* text; };

    // Each row where a double product or halves-away-from-zero would differ
    // carries the figure that only the float product with ties to even gives.
    const Case cases[] {
        { 0.0f,   "0 %" },   { 1.0f,   "100 %" }, { 0.65f,  "65 %" },
        { 0.125f, "12 %" },  { 0.375f, "38 %" },  { 0.625f, "62 %" },  { 0.875f, "88 %" },
        { 0.005f, "0 %" },   { 0.015f, "2 %" },   { 0.025f, "2 %" },   { 0.575f, "58 %" },
        { 0.655f, "66 %" },  { 0.985f, "98 %" },  { 0.995f, "100 %" },
        { 0.5f,   "50 %" },  { 0.2f,   "20 %" },  { 0.8f,   "80 %" },
        { 1.5f,   "150 %" }, { -0.25f, "-25 %" },
    };

    // Worked example: 0.125f times 100.0f is exactly 12.5 as a float, and ties to even gives 12
    // where rounding halves away from zero would give 13; 0.375f gives 37.5, which rounds to the
    // even 38.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        EXPECT_EQ (percentStringFromValue (c.value, 128), c.text);
    }

    // The formatter ignores maximumLength for every length here: even 0, 1 and 2 return the full
    // five-character text.
    for (int maximumLength : { 0, 1, 2, 128 })
        EXPECT_EQ (percentStringFromValue (1.0f, maximumLength), "100 %") << maximumLength;
}

TEST (ParameterLayout, KnobParametersShowThePercentText)
{
    Pedal pedal;
    // The four knob defaults shown as percent text, in layout order, so each parameter's own text
    // must go through the same rounding as percentStringFromValue.
    const char* defaultTexts[] { "65 %", "50 %", "20 %", "80 %" };

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (expectedParameters[i].id);
        auto* knob = pedal.getParameters()[i];

        EXPECT_EQ (knob->getCurrentValueAsText(), defaultTexts[i]);
        // getText takes a normalised value, which over the 0 to 1 linear range equals the real
        // value, and a maximum length of 0 still yields the full text.
        EXPECT_EQ (knob->getText (0.125f, 0), "12 %");
        EXPECT_EQ (knob->getText (0.015f, 128), "2 %");
        EXPECT_EQ (knob->getText (0.985f, 128), "98 %");
    }
}

TEST (ParameterLayout, TypedTextIsReadAsAPlainNumberAndClamped)
{
    Pedal pedal;
    struct Case { const char* text; float value; };
    // Typed text is parsed as a plain number in the real range and then clamped to 0 to 1: "65 %"
    // and "65" both read as 65 and clamp to 1, and "-3" clamps to 0; the "%" sign does not scale
    // the number.
    const Case cases[] { { "0.65", 0.65f }, { "65 %", 1.0f }, { "65", 1.0f }, { "-3", 0.0f }, { "0.2", 0.2f } };

    for (int i = 0; i < 4; ++i)
    {
        auto& knob = parameter (pedal, expectedParameters[i].id);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (expectedParameters[i].id) + " \"" + c.text + "\"");
            EXPECT_EQ (knob.getValueForText (c.text), c.value);
        }
    }
}

TEST (ParameterLayout, SwitchKeepsTheFrameworkTexts)
{
    Pedal pedal;
    auto& on = parameter (pedal, "on");

    struct Case { float value; const char* text; };
    // The text follows the framework's threshold: 0.5 already reads as On, and 0.49 reads as Off.
    const Case cases[] { { 1.0f, "On" }, { 0.5f, "On" }, { 0.0f, "Off" }, { 0.49f, "Off" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        EXPECT_EQ (on.getText (c.value, 128), c.text);
    }

    // Two steps, off and on, which is what a boolean parameter reports.
    EXPECT_EQ (on.getNumSteps(), 2);
    EXPECT_TRUE (on.isDiscrete());
    EXPECT_TRUE (on.isBoolean());
}

TEST (PedalConstruction, PointersShowTheDefaultsAndFollowTheTree)
{
    Pedal pedal;
    // outputLevel is 0 before any audio has been processed.
    EXPECT_EQ (pedal.outputLevel.load(), 0.0f);

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (knobSpecs[i].id);
        // knobParam reads Pedal's private pointer array; being equal to getRawParameterValue shows
        // that Pedal holds the tree's own atomics rather than separate copies.
        auto* pointer = PedalInspector::knobParam (pedal, i);
        ASSERT_NE (pointer, nullptr);
        EXPECT_EQ (pointer, pedal.apvts.getRawParameterValue (knobSpecs[i].id));
        EXPECT_EQ (bitsOf (pointer->load()), expectedParameters[i].defaultBits);
    }

    auto* on = PedalInspector::onParam (pedal);
    ASSERT_NE (on, nullptr);
    EXPECT_EQ (on, pedal.apvts.getRawParameterValue ("on"));
    EXPECT_EQ (on->load(), 1.0f);

    // A change made through the tree needs no call into Pedal to be seen.
    parameter (pedal, "starve").setValueNotifyingHost (0.75f);
    parameter (pedal, "on").setValueNotifyingHost (0.0f);
    EXPECT_EQ (PedalInspector::knobParam (pedal, 2)->load(), 0.75f);
    EXPECT_EQ (on->load(), 0.0f);
    // An untouched knob keeps its default, so a write through one parameter does not reach another
    // parameter's pointer.
    EXPECT_EQ (PedalInspector::knobParam (pedal, 0)->load(), 0.65f);
}
