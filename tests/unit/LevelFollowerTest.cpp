/*
 * Checks the editor's level follower, which on each timer tick moves a smoothed copy of the
 * pedal's output level toward it and repaints a fixed area only when the value moves. The traced
 * values show a rising step of 0.6 of the gap and a falling step of 0.18 of it, and small steps
 * are never stored. Most cases tick by hand through the inspector, while the last lets the
 * editor's own timer run.
 */
#include "EditorHarness.h"

#include <gtest/gtest.h>

#include <thread>

using Inspector = PedalEditorInspector;

namespace
{
struct Ticks
{
    std::vector<float> stores;
    int repaintsOutsideArea = 0;
};

// Ticks until the follower has been still for a while, recording each store.
Ticks follow (OpenPedal& open, RepaintRecorder& repaints, float level, int ticks = 60)
{
    open.pedal.outputLevel = level;
    Ticks result;
    for (int i = 0; i < ticks; ++i)
    {
        const auto before = Inspector::smoothedLevel (*open.editor);
        const auto areasBefore = repaints.areas.size();
        Inspector::tick (*open.editor);
        const auto after = Inspector::smoothedLevel (*open.editor);

        if (before != after)
            result.stores.push_back (after);

        // Exactly one area repaint must come with each changed value, and none with an unchanged
        // one.
        const auto expectedAreas = areasBefore + (before != after ? 1u : 0u);
        EXPECT_EQ (repaints.areas.size(), expectedAreas) << "a repaint comes with each store and only then";
        if (repaints.areas.size() > areasBefore && repaints.areas.back() != PedalEditor::levelRepaintArea)
            ++result.repaintsOutsideArea;
    }
    EXPECT_EQ (repaints.wholeRepaints, 0);
    return result;
}
} // namespace

TEST (LevelFollower, RisesToOneInSevenStoresAndStopsShort)
{
    OpenPedal open;
    auto& repaints = open.recordRepaints();

    const auto rise = follow (open, repaints, 1.0f);
    // Each store closes 0.6 of the gap: 0.6 + 0.6 × 0.4 = 0.84. The last gap of 0.00164 would give
    // a step of only about 0.001, so the follower stops short of 1.
    const std::vector<float> expected { 0.600000024f, 0.840000033f, 0.93599999f, 0.974399984f,
                                        0.989759982f, 0.995903969f, 0.998361588f };
    EXPECT_EQ (rise.stores, expected);
    EXPECT_EQ (rise.repaintsOutsideArea, 0);
    EXPECT_EQ (PedalEditor::levelRepaintArea, juce::Rectangle<int> (60, 20, 180, 150));

    // The fall keeps 0.82 of the value each tick: 0.998361588 × 0.82 ≈ 0.8187. It stops at 0.0104,
    // whose next step of about 0.0019 is too small.
    const auto fall = follow (open, repaints, 0.0f);
    ASSERT_EQ (fall.stores.size(), 23u);
    EXPECT_EQ (fall.stores[0], 0.818656504f);
    EXPECT_EQ (fall.stores[1], 0.671298325f);
    EXPECT_EQ (fall.stores[22], 0.0103993556f);
}

TEST (LevelFollower, HalfLevelTakesSixStores)
{
    OpenPedal open;
    auto& repaints = open.recordRepaints();

    const auto rise = follow (open, repaints, 0.5f);
    // Half a level gives half the steps: 0.6 × 0.5 = 0.3 first, and it stops at a gap of 0.002.
    const std::vector<float> expected { 0.300000012f, 0.420000017f, 0.467999995f,
                                        0.487199992f, 0.494879991f, 0.497951984f };
    EXPECT_EQ (rise.stores, expected);
}

TEST (LevelFollower, DeadBandAroundHalf)
{
    // From 0.5, rising to 0.504 moves 0.6 × 0.004 = 0.0024 and is stored, while 0.503 would move
    // only 0.0018. Falling to 0.488 moves 0.18 × 0.012 = 0.00216 and is stored, while 0.49 would
    // move only 0.0018.
    const struct
    {
        float level;
        std::vector<float> stores;
    } cases[] {
        { 0.503f, {} },
        { 0.504f, { 0.502399981f } },
        { 0.49f, {} },
        { 0.488f, { 0.497839987f } },
        { 0.5f, {} }, // equal: the falling branch, a zero step
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        OpenPedal open;
        auto& repaints = open.recordRepaints();
        // Seeds the smoothed value directly, so a single tick shows whether that step passes.
        Inspector::smoothedLevel (*open.editor) = 0.5f;

        const auto ticks = follow (open, repaints, c.level, 1);
        EXPECT_EQ (ticks.stores, c.stores);
    }
}

TEST (LevelFollower, SilenceNeverRepaints)
{
    OpenPedal open;
    auto& repaints = open.recordRepaints();

    EXPECT_TRUE (follow (open, repaints, 0.0f, 300).stores.empty());
    EXPECT_TRUE (repaints.areas.empty());
}

TEST (LevelFollower, NewWindowStartsFromZero)
{
    Pedal pedal;
    pedal.outputLevel = 1.0f;

    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE (opening);
        // One pedal, a new editor each time: the smoothed level starts at 0 in each window. The
        // pedal is told of the deletion before the unique_ptr deletes the editor.
        std::unique_ptr<PedalEditor> editor (dynamic_cast<PedalEditor*> (pedal.createEditorIfNeeded()));
        EXPECT_EQ (Inspector::smoothedLevel (*editor), 0.0f);
        Inspector::tick (*editor);
        EXPECT_EQ (Inspector::smoothedLevel (*editor), 0.600000024f);
        pedal.editorBeingDeleted (editor.get());
    }
}

// Nothing here calls the tick: the window's own 30 Hz timer does, while the
// message loop turns, after the level arrives from another thread as block
// processing publishes it.
TEST (LevelFollower, RunningTimerFollowsTheLevelAndRepaintsOnlyItsArea)
{
    OpenPedal open;
    auto& repaints = open.recordRepaints();
    auto& editor = *open.editor;

    std::vector<float> stores;
    // Records each new smoothed value seen between pumped messages, and finishes at seven, the
    // full rise to 1.
    const auto watch = [&]
    {
        const auto level = Inspector::smoothedLevel (editor);
        if (level != (stores.empty() ? 0.0f : stores.back()))
            stores.push_back (level);
        return stores.size() >= 7;
    };

    // The level is set on another thread and joined before any pumping.
    std::thread ([&open] { open.pedal.outputLevel = 1.0f; }).join();
    ASSERT_TRUE (pumpMessagesUntil (watch, 3000)) << stores.size() << " stores";
    // A dozen more ticks at the held level: the follower has stopped.
    pumpMessagesUntil ([&] { return watch() && stores.size() > 7; }, 400);

    const std::vector<float> expected { 0.600000024f, 0.840000033f, 0.93599999f, 0.974399984f,
                                        0.989759982f, 0.995903969f, 0.998361588f };
    EXPECT_EQ (stores, expected);
    EXPECT_EQ (repaints.areas, std::vector<juce::Rectangle<int>> (expected.size(), PedalEditor::levelRepaintArea));
    EXPECT_EQ (repaints.wholeRepaints, 0);
}
