/*
 * Pins the fixed answers a Pedal gives a host about itself: name, tail length, MIDI, editor,
 * precision, latency and bypass parameter. It also shows that its single program ignores every
 * index, negative and out-of-range ones included, for both selection and renaming.
 */
#include "Pedal.h"

#include <gtest/gtest.h>

TEST (PedalBasics, FixedAnswers)
{
    Pedal pedal;
    EXPECT_EQ (pedal.getName(), "Velmora");
    EXPECT_EQ (pedal.getTailLengthSeconds(), 0.2);
    EXPECT_FALSE (pedal.acceptsMidi());
    EXPECT_FALSE (pedal.producesMidi());
    EXPECT_TRUE (pedal.hasEditor());
    EXPECT_FALSE (pedal.supportsDoublePrecisionProcessing());
    EXPECT_EQ (pedal.getLatencySamples(), 0);
    EXPECT_EQ (pedal.getBypassParameter(), nullptr);
    EXPECT_EQ (pedal.outputLevel.load(), 0.0f);
}

TEST (PedalBasics, ProgramsIgnoreEveryIndex)
{
    Pedal pedal;
    EXPECT_EQ (pedal.getNumPrograms(), 1);

    for (int index : { -1, 0, 1, 7 })
    {
        SCOPED_TRACE (index);
        pedal.setCurrentProgram (index);
        pedal.changeProgramName (index, "Renamed");
        EXPECT_EQ (pedal.getCurrentProgram(), 0);
        EXPECT_TRUE (pedal.getProgramName (index).isEmpty());
    }
}
