#pragma once

#include <atomic>
#include <thread>

namespace vst3guard
{
// Keeps the host's set-up changes apart from the blocks it processes, for
// hosts that change the set-up while their audio thread is still inside a
// block. The audio side never waits: a block that meets a change under way
// is told to stand aside. A change waits for the blocks in flight to end.
//
// Each side announces itself before it looks at the other (sequentially
// consistent), so at least one of them sees the other: the block stands
// aside, or the change waits for it, or both.
class ReconfigurationGate
{
public:
    // A block on the audio thread, in flight while this lives if it may go through.
    class Block
    {
    public:
        explicit Block (ReconfigurationGate& gateIn) noexcept : gate (gateIn)
        {
            gate.blocksInFlight.fetch_add (1);
            inFlight = gate.changer.load() == std::thread::id();

            if (inFlight)
                gate.blockThread.store (std::this_thread::get_id());
            else
                gate.blocksInFlight.fetch_sub (1);
        }

        ~Block()
        {
            if (inFlight)
            {
                gate.blockThread.store (std::thread::id());
                gate.blocksInFlight.fetch_sub (1);
            }
        }

        Block (const Block&) = delete;
        Block& operator= (const Block&) = delete;

        bool mayGoThrough() const noexcept { return inFlight; }

    private:
        ReconfigurationGate& gate;
        bool inFlight;
    };

    enum class OtherChanges
    {
        waitForThem,
        giveWay // for calls a host may also make on its audio thread
    };

    // A set-up change, holding the gate shut while it lives. Changes follow
    // one another; a change the host makes from inside another on the same
    // thread (answering one call with the next) belongs to the first.
    class Change
    {
    public:
        Change (ReconfigurationGate& gateIn, OtherChanges others) : gate (gateIn)
        {
            const auto self = std::this_thread::get_id();

            if (gate.changer.load() == self)
            {
                ++gate.depth;
                underWay = true;
                return;
            }

            for (auto free = std::thread::id(); ! gate.changer.compare_exchange_strong (free, self);
                 free = std::thread::id())
            {
                if (others == OtherChanges::giveWay)
                    return;

                std::this_thread::yield();
            }

            while (gate.blocksInFlight.load() != 0)
            {
                // Called from inside a block on this very thread: waiting
                // for that block to end would wait for ever.
                if (gate.blockThread.load() == self)
                {
                    gate.changer.store (std::thread::id());
                    return;
                }

                std::this_thread::yield();
            }

            gate.depth = 1;
            underWay = true;
        }

        ~Change()
        {
            if (underWay && --gate.depth == 0)
                gate.changer.store (std::thread::id());
        }

        Change (const Change&) = delete;
        Change& operator= (const Change&) = delete;

        // False when the change gave way to another, or was asked for from
        // inside a block; the caller then changes nothing.
        bool isUnderWay() const noexcept { return underWay; }

    private:
        ReconfigurationGate& gate;
        bool underWay = false;
    };

private:
    static_assert (std::atomic<std::thread::id>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

    std::atomic<std::thread::id> changer {};
    std::atomic<int> blocksInFlight { 0 };
    std::atomic<std::thread::id> blockThread {}; // of the block in flight, if any
    int depth = 0; // changes the changer has under way, touched by the changer alone
};
} // namespace vst3guard
