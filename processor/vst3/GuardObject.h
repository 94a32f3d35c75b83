#pragma once

// The VST3 interfaces of the module's own boundary objects, from the SDK
// headers that come with JUCE.
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstchannelcontextinfo.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <atomic>

namespace vst3guard
{
using namespace Steinberg;

inline bool sameId (const TUID a, const FUID& b) noexcept
{
    return FUnknownPrivate::iidEqual (a, b.toTUID());
}

// A COM object of the boundary: one reference count for all its interfaces,
// deleted by the last release, as the framework's own objects are.
template <typename... Interfaces>
class GuardObject : public Interfaces...
{
public:
    GuardObject() = default;
    virtual ~GuardObject() = default;

    GuardObject (const GuardObject&) = delete;
    GuardObject& operator= (const GuardObject&) = delete;

    uint32 PLUGIN_API addRef() override { return ++refCount; }

    uint32 PLUGIN_API release() override
    {
        const auto remaining = --refCount;

        if (remaining == 0)
            delete this;

        return remaining;
    }

protected:
    // Hands out `self` (this object seen as the asked interface) with one more reference.
    template <typename Interface>
    tresult give (Interface* self, void** obj)
    {
        addRef();
        *obj = self;
        return kResultOk;
    }

private:
    std::atomic<uint32> refCount { 1 };
};
} // namespace vst3guard
