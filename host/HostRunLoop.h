#pragma once

#include "Vst3.h"

#include <chrono>
#include <functional>
#include <vector>

namespace host
{
// The host's side of a Linux plug-in view's event loop. JUCE hands its file
// descriptors (its X connection, its message queue) and any timers to the
// host, and from then on runs only when the host services them here.
class HostRunLoop final : public Linux::IRunLoop,
                          private HostOwned<HostRunLoop>
{
public:
    ~HostRunLoop();

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
    VELMORA_HOST_REFCOUNT

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler*, Linux::FileDescriptor) override;
    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler*) override;
    tresult PLUGIN_API registerTimer (Linux::ITimerHandler*, Linux::TimerInterval milliseconds) override;
    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler*) override;

    // Services descriptors and timers for about `milliseconds`, or until
    // `done` holds (checked between rounds). Returns whether it held.
    bool runFor (int milliseconds, const std::function<bool()>& done = {});

    // Called in each round before waiting, e.g. to drain the host's own X queue.
    std::function<void()> idle;

    size_t handlerCount() const { return handlers.size(); }

private:
    using Clock = std::chrono::steady_clock;

    struct Handler
    {
        Linux::IEventHandler* handler;
        Linux::FileDescriptor fd;
    };

    struct Timer
    {
        Linux::ITimerHandler* handler;
        Clock::duration interval;
        Clock::time_point due;
    };

    void serviceOnce (Clock::time_point deadline);
    bool stillRegistered (Linux::IEventHandler*, Linux::FileDescriptor) const;

    friend struct HostOwned<HostRunLoop>;
    std::vector<Handler> handlers;
    std::vector<Timer> timers;
};
} // namespace host
