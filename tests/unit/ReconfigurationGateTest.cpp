#include "vst3/ReconfigurationGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using vst3guard::ReconfigurationGate;

// A host that asks for a set-up change from inside its own processing call
// gets a refusal, not a wait for the block it is itself inside.
TEST (ReconfigurationGate, ChangeFromInsideABlockOnItsThreadIsRefusedAtOnce)
{
    ReconfigurationGate gate;

    {
        const ReconfigurationGate::Block block (gate);
        ASSERT_TRUE (block.mayGoThrough());

        for (auto others :
             { ReconfigurationGate::OtherChanges::waitForThem, ReconfigurationGate::OtherChanges::giveWay })
        {
            const ReconfigurationGate::Change change (gate, others);
            EXPECT_FALSE (change.isUnderWay());
        }
    }

    // The refused change left the gate open for blocks and for changes.
    const ReconfigurationGate::Block next (gate);
    EXPECT_TRUE (next.mayGoThrough());
}

TEST (ReconfigurationGate, ChangeWaitsForABlockOnAnotherThreadThenBlocksStandAside)
{
    ReconfigurationGate gate;
    std::atomic<bool> blockEntered { false }, changeDone { false };

    std::thread audio (
        [&]
        {
            const ReconfigurationGate::Block block (gate);
            blockEntered = true;
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
            EXPECT_FALSE (changeDone.load());
        });

    while (! blockEntered)
        std::this_thread::yield();

    {
        const ReconfigurationGate::Change change (gate, ReconfigurationGate::OtherChanges::waitForThem);
        EXPECT_TRUE (change.isUnderWay());
        changeDone = true;

        std::thread lateBlock (
            [&]
            {
                const ReconfigurationGate::Block block (gate);
                EXPECT_FALSE (block.mayGoThrough());
            });
        lateBlock.join();
    }

    audio.join();
}
