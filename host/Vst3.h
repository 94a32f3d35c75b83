#pragma once

// The VST3 interfaces this host speaks, from the SDK headers bundled with JUCE.
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstchannelcontextinfo.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <pluginterfaces/vst/ivstunits.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <atomic>
#include <string>

namespace host
{
using namespace Steinberg;

// A host object whose lifetime the host manages: reference counting is kept
// for the plug-in's benefit, but release never deletes.
template <typename Derived>
struct HostOwned
{
    uint32 addRefImpl() { return (uint32) ++refCount; }
    uint32 releaseImpl() { return (uint32) --refCount; }
    std::atomic<int> refCount { 1 };
};

// A host object handed to the plug-in for keeps (a message it asked for):
// deleted by its last release, whoever holds it.
template <typename Interface>
class HostShared : public Interface
{
public:
    uint32 PLUGIN_API addRef() override { return ++refCount; }

    uint32 PLUGIN_API release() override
    {
        const auto remaining = --refCount;

        if (remaining == 0)
            delete this;

        return remaining;
    }

protected:
    virtual ~HostShared() = default;

private:
    std::atomic<uint32> refCount { 1 };
};

#define VELMORA_HOST_REFCOUNT                                           \
    uint32 PLUGIN_API addRef() override  { return addRefImpl(); }      \
    uint32 PLUGIN_API release() override { return releaseImpl(); }

// Releases a plug-in object when it goes out of scope.
template <typename T>
class Ptr
{
public:
    Ptr() = default;
    explicit Ptr (T* adopted) : object (adopted) {}
    Ptr (const Ptr&) = delete;
    Ptr& operator= (const Ptr&) = delete;
    Ptr (Ptr&& other) noexcept : object (other.object) { other.object = nullptr; }
    Ptr& operator= (Ptr&& other) noexcept { std::swap (object, other.object); return *this; }
    ~Ptr() { reset(); }

    void reset() { if (object != nullptr) object->release(); object = nullptr; }
    T* get() const { return object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }

    // Queries another interface of the same object.
    template <typename Other>
    Ptr<Other> as() const
    {
        void* result = nullptr;
        if (object == nullptr || object->queryInterface (Other::iid, &result) != kResultOk)
            return {};
        return Ptr<Other> (static_cast<Other*> (result));
    }

private:
    T* object = nullptr;
};

std::string toUtf8 (const Vst::String128 text);
std::string tuidToHex (const TUID id);

} // namespace host
