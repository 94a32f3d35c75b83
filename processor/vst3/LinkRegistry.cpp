#include "LinkRegistry.h"

#include <algorithm>
#include <mutex>
#include <type_traits>
#include <vector>

namespace vst3guard
{
namespace
{
struct Entry
{
    const Vst::IConnectionPoint* guard;
    LinkRegistry::Half half;
    Vst::IConnectionPoint* framework;
    uintptr_t frameworkAddress;
};

// A host may release its last guard after this module's static objects are
// destroyed. The lock has nothing to destroy, and the entries exist only
// while a guard is alive, so a module unloaded with none leaves nothing.
std::mutex lock;
std::vector<Entry>* entries = nullptr;
static_assert (std::is_trivially_destructible_v<std::mutex>);

template <typename Matches>
IPtr<Vst::IConnectionPoint> findFramework (Matches matches)
{
    const std::lock_guard<std::mutex> hold (lock);

    if (entries == nullptr)
        return nullptr;

    const auto found = std::find_if (entries->begin(), entries->end(), matches);

    // The reference is taken under the lock: the guard cannot leave and let
    // the framework's object go between finding it and holding it.
    return found != entries->end() ? IPtr<Vst::IConnectionPoint> (found->framework) : nullptr;
}
} // namespace

void LinkRegistry::add (const Vst::IConnectionPoint* guard, Half half, Vst::IConnectionPoint* framework,
                        uintptr_t frameworkAddress)
{
    const std::lock_guard<std::mutex> hold (lock);

    if (entries == nullptr)
        entries = new std::vector<Entry>;

    entries->push_back ({ guard, half, framework, frameworkAddress });
}

void LinkRegistry::remove (const Vst::IConnectionPoint* guard)
{
    const std::lock_guard<std::mutex> hold (lock);

    if (entries == nullptr)
        return;

    entries->erase (
        std::remove_if (entries->begin(), entries->end(), [guard] (const Entry& e) { return e.guard == guard; }),
        entries->end());

    if (entries->empty())
    {
        delete entries;
        entries = nullptr;
    }
}

IPtr<Vst::IConnectionPoint> LinkRegistry::frameworkBehind (const Vst::IConnectionPoint* guard, Half half)
{
    if (guard == nullptr)
        return nullptr;

    return findFramework ([&] (const Entry& e) { return e.guard == guard && e.half == half; });
}

IPtr<Vst::IConnectionPoint> LinkRegistry::controllerAt (int64 address)
{
    if (address == 0)
        return nullptr;

    return findFramework ([&] (const Entry& e)
                          { return e.half == Half::controller && e.frameworkAddress == (uintptr_t) address; });
}
} // namespace vst3guard
