/*
 * Runs the Linux run loop a plug-in view registers with. Handlers and timers sit in two vectors,
 * each entry holding a reference taken on registration and released on unregistration or
 * destruction. runFor repeats serviceOnce, which runs the idle hook, polls the registered
 * descriptors until the nearest wake-up, then calls ready handlers and due timers, working from
 * copies so that callbacks may register or unregister.
 */
#include "HostRunLoop.h"

#include <algorithm>
#include <poll.h>

namespace host
{
// Gives back the one reference that each remaining entry took when it was registered.
HostRunLoop::~HostRunLoop()
{
    for (auto& h : handlers)
        h.handler->release();
    for (auto& t : timers)
        t.handler->release();
}

tresult PLUGIN_API HostRunLoop::queryInterface (const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        addRef();
        *obj = static_cast<Linux::IRunLoop*> (this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API HostRunLoop::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    // Only the exact handler-and-descriptor pair counts as a duplicate; one handler may watch
    // several descriptors, each entry with its own reference.
    if (handler == nullptr || stillRegistered (handler, fd))
        return kInvalidArgument;

    handler->addRef();
    handlers.push_back ({ handler, fd });
    return kResultTrue;
}

tresult PLUGIN_API HostRunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
{
    // A handler goes with all of its descriptors.
    auto removed = std::stable_partition (handlers.begin(), handlers.end(),
                                          [handler] (const Handler& h) { return h.handler != handler; });
    if (removed == handlers.end())
        return kInvalidArgument;

    // Entries are released only after they leave the list, so a release that ends a handler cannot
    // find it still listed.
    std::vector<Handler> gone (removed, handlers.end());
    handlers.erase (removed, handlers.end());
    for (auto& h : gone)
        h.handler->release();
    return kResultTrue;
}

tresult PLUGIN_API HostRunLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    // A zero interval is refused; a 100 ms timer registered now first falls due about 100 ms
    // later.
    if (handler == nullptr || milliseconds == 0)
        return kInvalidArgument;

    handler->addRef();
    const auto interval = std::chrono::milliseconds (milliseconds);
    timers.push_back ({ handler, interval, Clock::now() + interval });
    return kResultTrue;
}

tresult PLUGIN_API HostRunLoop::unregisterTimer (Linux::ITimerHandler* handler)
{
    // Only the first entry for this handler is removed.
    auto it = std::find_if (timers.begin(), timers.end(), [handler] (const Timer& t) { return t.handler == handler; });
    if (it == timers.end())
        return kInvalidArgument;

    timers.erase (it);
    handler->release();
    return kResultTrue;
}

bool HostRunLoop::stillRegistered (Linux::IEventHandler* handler, Linux::FileDescriptor fd) const
{
    return std::any_of (handlers.begin(), handlers.end(),
                        [=] (const Handler& h) { return h.handler == handler && h.fd == fd; });
}

bool HostRunLoop::runFor (int milliseconds, const std::function<bool()>& done)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds (milliseconds);
    for (;;)
    {
        // The condition is checked before the deadline, so one that already holds returns true
        // without servicing. With no condition the call returns true once time runs out.
        if (done && done())
            return true;
        if (Clock::now() >= deadline)
            return ! done;
        serviceOnce (deadline);
    }
}

void HostRunLoop::serviceOnce (Clock::time_point deadline)
{
    if (idle)
        idle();

    // Example: with a timer due in 3 ms the wait is 3 ms; with none it is at most 10 ms, so the
    // next round, and idle, come soon after.
    auto wakeUp = std::min (deadline, Clock::now() + std::chrono::milliseconds (10));
    for (auto& t : timers)
        wakeUp = std::min (wakeUp, t.due);

    // Handlers may come and go inside the callbacks (JUCE re-registers all of
    // its descriptors whenever one changes), so work from a copy and check
    // each entry again before calling it.
    const auto snapshot = handlers;
    std::vector<pollfd> fds;
    for (auto& h : snapshot)
        fds.push_back ({ h.fd, POLLIN, 0 });

    const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds> (wakeUp - Clock::now()).count();
    // A past-due wake-up gives a negative count, which is clamped to 0 so poll returns at once
    // instead of blocking; with no descriptors poll just waits.
    if (poll (fds.data(), (nfds_t) fds.size(), (int) std::max<long long> (0, timeout)) > 0)
    {
        for (size_t i = 0; i < fds.size(); ++i)
        {
            // Hang-up and error count as ready too; a handler removed by an earlier callback this
            // round is skipped.
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && stillRegistered (snapshot[i].handler, snapshot[i].fd))
                snapshot[i].handler->onFDIsSet (snapshot[i].fd);
        }
    }

    const auto now = Clock::now();
    const auto dueTimers = timers;
    for (auto& t : dueTimers)
    {
        if (t.due > now)
            continue;

        // The timer is looked up in the live list, so one unregistered by an earlier callback this
        // round is skipped.
        auto it = std::find_if (timers.begin(), timers.end(), [&] (const Timer& x) { return x.handler == t.handler; });
        if (it == timers.end())
            continue;

        // The timer is rescheduled from now before its callback, so a late timer fires once rather
        // than catching up, and its callback may unregister it.
        it->due = now + it->interval;
        t.handler->onTimer();
    }
}
} // namespace host
