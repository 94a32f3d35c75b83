/*
 * Checks which bus layouts Pedal accepts and the buses it starts with. makeLayout turns a table
 * row into a BusesLayout. The first test asks isBusesLayoutSupported about each row. The second
 * test applies layouts with setBusesLayout and checks that a rejected layout leaves the channel
 * counts unchanged.
 */
#include "Pedal.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// accepted is the expected answer; name labels the failure trace.
struct LayoutCase
{
    const char* name;
    std::vector<Set> inputs, outputs;
    bool accepted;
};

// An empty vector gives no bus on that side, which is how the no-bus rows are built.
juce::AudioProcessor::BusesLayout makeLayout (const LayoutCase& c)
{
    juce::AudioProcessor::BusesLayout layout;
    for (const auto& set : c.inputs)
        layout.inputBuses.add (set);
    for (const auto& set : c.outputs)
        layout.outputBuses.add (set);
    return layout;
}
} // namespace

// Only the first bus on each side is judged: both mono or both stereo passes, even with extra
// buses after it, while disabled sets, discrete pairs, LCR and 5.1 are all refused.
TEST (BusLayout, AcceptsOnlyEqualMonoOrStereoMainSets)
{
    const Set off = Set::disabled();

    const LayoutCase cases[] {
        { "mono/mono",              { Set::mono() },   { Set::mono() },   true },
        { "stereo/stereo",          { Set::stereo() }, { Set::stereo() }, true },
        { "mono/stereo",            { Set::mono() },   { Set::stereo() }, false },
        { "stereo/mono",            { Set::stereo() }, { Set::mono() },   false },
        { "no input bus/stereo",    {},                { Set::stereo() }, false },
        { "no buses",               {},                {},                false },
        { "5.1/5.1",                { Set::create5point1() }, { Set::create5point1() }, false },
        { "two discrete channels",  { Set::discreteChannels (2) }, { Set::discreteChannels (2) }, false },
        { "input off/stereo",       { off },           { Set::stereo() }, false },
        { "both off",               { off },           { off },           false },
        { "stereo/stereo, extra buses ignored", { Set::stereo(), Set::mono() }, { Set::stereo(), Set::create5point1() }, true },
        { "LCR/LCR",                { Set::createLCR() }, { Set::createLCR() }, false },
    };

    Pedal pedal;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (pedal.isBusesLayoutSupported (makeLayout (c)), c.accepted);
    }
}

TEST (BusLayout, StartsStereoAndSwitchesToMono)
{
    Pedal pedal;
    EXPECT_EQ (pedal.getBusCount (true), 1);
    EXPECT_EQ (pedal.getBusCount (false), 1);
    EXPECT_EQ (pedal.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (pedal.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (pedal.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (pedal.getMainBusNumOutputChannels(), 2);
    EXPECT_TRUE (pedal.getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (pedal.getBus (false, 0)->isEnabledByDefault());

    // A refused layout leaves the default two input channels in place.
    EXPECT_FALSE (pedal.setBusesLayout (makeLayout ({ "mono/stereo", { Set::mono() }, { Set::stereo() }, false })));
    EXPECT_EQ (pedal.getMainBusNumInputChannels(), 2);

    EXPECT_TRUE (pedal.setBusesLayout (makeLayout ({ "mono/mono", { Set::mono() }, { Set::mono() }, true })));
    EXPECT_EQ (pedal.getMainBusNumInputChannels(), 1);
    EXPECT_EQ (pedal.getMainBusNumOutputChannels(), 1);

    // Bus counts stay fixed at one input and one output.
    EXPECT_FALSE (pedal.canAddBus (true));
    EXPECT_FALSE (pedal.canRemoveBus (false));
}
