/*
 * Drives the editor through the test harness: OpenPedal opens a pedal with its editor, on by
 * default and off when given false. EditRecorder logs the begin, change and end edits the pedal
 * reports, and the inspector reads editor state such as the footswitch mirror, timer and knobs.
 * Presses are built by hand and passed straight to mouseDown, so no real mouse or window is
 * involved. Each case opens its own pedal, so edits and repaint counts start empty. The
 * cross-thread cases let a std::thread set a parameter and join it, then pump the message loop to
 * see when the editor catches up.
 */
#include "EditorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

using Inspector = PedalEditorInspector;
using Kind = EditRecorder::Kind;

namespace
{
// Builds a fresh click from the main mouse source. The editor is both the event and the
// originating component, the press point equals the current point and the dragged flag is false.
// clicks sets the click count, which is 2 for the second half of a double click.
juce::MouseEvent pressAt (PedalEditor& editor, juce::Point<float> position,
                          juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &editor, &editor, now, position, now, clicks, false };
}

// The sequence one footswitch toggle should report: begin and end carry 0, and only the change
// carries the new normalised value.
std::vector<EditRecorder::Edit> completeEdit (int index, float value)
{
    return { { Kind::begin, index, 0.0f }, { Kind::change, index, value }, { Kind::end, index, 0.0f } };
}
} // namespace

TEST (EditorWindow, FixedSizeKnobsAndTimer)
{
    OpenPedal open;
    auto& editor = *open.editor;

    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 300, 460));
    EXPECT_FALSE (editor.isResizable());
    // 33 ms gives about 30 ticks a second, and the level starts at 0, so the first tick rises from
    // silence.
    EXPECT_EQ (Inspector::timerInterval (editor), 33);
    EXPECT_TRUE (Inspector::timerRunning (editor));
    EXPECT_EQ (Inspector::smoothedLevel (editor), 0.0f);
    EXPECT_EQ (Inspector::ledCentre (editor), juce::Point<float> (150.0f, 334.0f));
    EXPECT_EQ (Inspector::footswitchCentre (editor), juce::Point<float> (150.0f, 395.0f));

    // Four 60 by 60 knobs in one row, 70 px apart from x 15. The hit test below needs each spec
    // point to fall inside its knob's bounds.
    const juce::Rectangle<int> expectedBounds[] { { 15, 40, 60, 60 }, { 85, 40, 60, 60 },
                                                  { 155, 40, 60, 60 }, { 225, 40, 60, 60 } };
    for (int i = 0; i < numKnobs; ++i)
    {
        SCOPED_TRACE (knobSpecs[i].id);
        auto& knob = Inspector::knob (editor, i);
        EXPECT_EQ (knob.getBounds(), expectedBounds[i]);
        EXPECT_EQ (knob.getParentComponent(), &editor);
        // Child order matches knob index, which the inspector and the specs table both rely on.
        EXPECT_EQ (editor.getIndexOfChildComponent (&knob), i);
        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (knob.getValue(), (double) knobSpecs[i].defaultValue);
        // A press on a knob lands on the knob, never on the footswitch.
        EXPECT_EQ (editor.getComponentAt (knobSpecs[i].x, knobSpecs[i].y), &knob);
    }
}

TEST (EditorWindow, KnobFollowsItsParameterAndReportsADragAsOneGesture)
{
    OpenPedal open;
    auto& knob = Inspector::knob (*open.editor, 2);
    const auto index = open.parameter ("starve").getParameterIndex();

    open.parameter ("starve").setValueNotifyingHost (0.9f);
    EXPECT_NEAR (knob.getValue(), 0.9, 1e-6);
    // 0.375 is 37.5 %, shown rounded to the whole percent 38.
    EXPECT_EQ (knob.getTextFromValue (0.375), "38 %");

    EditRecorder recorder (open.pedal);
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto start = juce::Time::getCurrentTime();
    // Every event keeps the press point at the knob's centre (30, 30), so the drag distance is y
    // minus 30. The dragged flag turns on once the pointer leaves that point.
    auto event = [&] (float y)
    {
        return juce::MouseEvent (source, { 30.0f, y }, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &knob, &knob, start, { 30.0f, 30.0f }, start, 1, y != 30.0f);
    };
    knob.mouseDown (event (30.0f));
    // Dragging 20 px downward lowers the value, so it must end below 0.9.
    knob.mouseDrag (event (40.0f));
    knob.mouseDrag (event (50.0f));
    knob.mouseUp (event (50.0f));

    ASSERT_GE (recorder.edits.size(), 3u);
    EXPECT_EQ (recorder.edits.front(), (EditRecorder::Edit { Kind::begin, index, 0.0f }));
    EXPECT_EQ (recorder.edits.back(), (EditRecorder::Edit { Kind::end, index, 0.0f }));
    // However many steps the drag makes, every edit between the first and the last must be a
    // change, so the host sees one gesture.
    for (size_t i = 1; i + 1 < recorder.edits.size(); ++i)
        EXPECT_EQ (recorder.edits[i].kind, Kind::change);
    EXPECT_LT (open.parameter ("starve").getValue(), 0.9f);
}

TEST (EditorWindow, OpenedWhileOffMirrorsOffBeforeFirstPaint)
{
    OpenPedal open (false);
    // No paint, tick or message pumping has run, so the mirror must already be off straight after
    // construction.
    EXPECT_FALSE (Inspector::isOn (*open.editor));
}

TEST (Footswitch, HitCircleIsStrictAtRadius27)
{
    // Distances from the footswitch centre (150, 395): 26.99 is inside, and exactly 27 in any
    // direction is outside. A NaN coordinate never counts as inside. The LED centre at (150, 334)
    // is 61 px above and must not toggle.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        juce::Point<float> position;
        bool toggles;
    } cases[] {
        { "centre", { 150.0f, 395.0f }, true },
        { "26.99 right", { 176.99f, 395.0f }, true },
        { "26.99 left", { 123.01f, 395.0f }, true },
        { "27 right", { 177.0f, 395.0f }, false },
        { "27 up", { 150.0f, 368.0f }, false },
        { "27 down", { 150.0f, 422.0f }, false },
        { "27.01 right", { 177.01f, 395.0f }, false },
        { "NaN x", { nan, 395.0f }, false },
        { "NaN y", { 150.0f, nan }, false },
        { "indicator", { 150.0f, 334.0f }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OpenPedal open;
        EditRecorder recorder (open.pedal);

        open.editor->mouseDown (pressAt (*open.editor, c.position));

        if (c.toggles)
        {
            // The pedal opens on, so a hit reports one complete edit to 0, and the mirror follows
            // at once.
            EXPECT_EQ (recorder.edits, completeEdit (open.onIndex(), 0.0f));
            EXPECT_EQ (open.parameter ("on").getValue(), 0.0f);
            EXPECT_FALSE (Inspector::isOn (*open.editor));
        }
        else
        {
            EXPECT_TRUE (recorder.edits.empty());
            EXPECT_EQ (open.parameter ("on").getValue(), 1.0f);
            EXPECT_TRUE (Inspector::isOn (*open.editor));
        }
    }
}

TEST (Footswitch, AnyButtonOrModifierToggles)
{
    using M = juce::ModifierKeys;
    const struct
    {
        const char* name;
        int flags;
    } cases[] {
        { "right", M::rightButtonModifier },
        { "middle", M::middleButtonModifier },
        { "shift", M::leftButtonModifier | M::shiftModifier },
        { "ctrl", M::leftButtonModifier | M::ctrlModifier },
        { "alt", M::leftButtonModifier | M::altModifier },
        { "no button", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OpenPedal open (false);
        EditRecorder recorder (open.pedal);

        // (160, 400) is about 11.2 px from the centre. The pedal opens off, so every press must
        // turn it on, whatever the buttons and keys, including none.
        open.editor->mouseDown (pressAt (*open.editor, { 160.0f, 400.0f }, M (c.flags)));

        EXPECT_EQ (recorder.edits, completeEdit (open.onIndex(), 1.0f));
        EXPECT_TRUE (Inspector::isOn (*open.editor));
    }
}

TEST (Footswitch, DoubleClickTogglesTwiceWithTwoCompleteEdits)
{
    OpenPedal open;
    EditRecorder recorder (open.pedal);
    auto& repaints = open.recordRepaints();

    // The second event carries a click count of 2 but still toggles on its own. The result is off,
    // then on again, with one whole repaint per toggle.
    open.editor->mouseDown (pressAt (*open.editor, { 150.0f, 395.0f }, juce::ModifierKeys::leftButtonModifier, 1));
    open.editor->mouseDown (pressAt (*open.editor, { 150.0f, 395.0f }, juce::ModifierKeys::leftButtonModifier, 2));

    auto expected = completeEdit (open.onIndex(), 0.0f);
    const auto second = completeEdit (open.onIndex(), 1.0f);
    expected.insert (expected.end(), second.begin(), second.end());
    EXPECT_EQ (recorder.edits, expected);
    EXPECT_TRUE (Inspector::isOn (*open.editor));
    EXPECT_EQ (repaints.wholeRepaints, 2);
}

TEST (Footswitch, CallbackMirrorsValueAndAlwaysRepaintsWhole)
{
    OpenPedal open;
    auto& repaints = open.recordRepaints();

    const struct
    {
        float value;
        bool on;
    } cases[] { { 0.5f, false }, { 1.0f, true }, { 0.0f, false }, { 0.0f, false },
                { 0.50001f, true }, { std::numeric_limits<float>::quiet_NaN(), false } };

    int calls = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        Inspector::footswitch (*open.editor, c.value);
        EXPECT_EQ (Inspector::isOn (*open.editor), c.on);
        EXPECT_EQ (repaints.wholeRepaints, ++calls);
        EXPECT_TRUE (repaints.areas.empty());
    }
}

TEST (Footswitch, HostChangeOnMessageThreadArrivesAtOnce)
{
    OpenPedal open;
    open.parameter ("on").setValueNotifyingHost (0.0f);
    EXPECT_FALSE (Inspector::isOn (*open.editor));
    open.parameter ("on").setValueNotifyingHost (1.0f);
    EXPECT_TRUE (Inspector::isOn (*open.editor));
}

TEST (Footswitch, ChangesFromAnotherThreadArriveOnceWithTheLatestValue)
{
    OpenPedal open;
    auto& repaints = open.recordRepaints();

    // Three changes from a worker thread, ending off. The mirror may move only on the message
    // thread.
    std::thread automation ([&open]
    {
        auto& on = open.parameter ("on");
        on.setValueNotifyingHost (0.0f);
        on.setValueNotifyingHost (1.0f);
        on.setValueNotifyingHost (0.0f);
    });
    automation.join();

    EXPECT_TRUE (Inspector::isOn (*open.editor)) << "the mirror moves only on the message thread";
    // Pumping until the mirror turns off, then a while longer, shows the three changes arrive as a
    // single update with the last value and one repaint.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! Inspector::isOn (*open.editor); }));
    pumpMessagesUntil ([] { return false; }, 50);
    EXPECT_EQ (repaints.wholeRepaints, 1);
}

TEST (Footswitch, PressBeforePendingUpdateSendsNothing)
{
    OpenPedal open;
    EditRecorder recorder (open.pedal);

    std::thread automation ([&open] { open.parameter ("on").setValueNotifyingHost (0.0f); });
    automation.join();
    // The worker's change may itself be recorded, so its count is the baseline for the press.
    const auto automationEdits = recorder.edits.size();

    // The parameter already holds 0 while the mirror still reads on. The press asks for off, a
    // value the parameter already has, so no further edit is expected.
    open.editor->mouseDown (pressAt (*open.editor, { 150.0f, 395.0f }));
    EXPECT_EQ (recorder.edits.size(), automationEdits) << "the press asks for the value the parameter has";

    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! Inspector::isOn (*open.editor); }));
    EXPECT_EQ (open.parameter ("on").getValue(), 0.0f);
}
