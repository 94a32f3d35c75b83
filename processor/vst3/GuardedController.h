/*
 * Declares the guarded edit controller. Nearly every call is forwarded as is to one of four
 * interface pointers taken from the framework object at construction. Only the calls defined in
 * the source file add checks: queryInterface, parameter info, string and value conversion, and
 * setting a normalized value. The optional interfaces are forwarded to members that may be null.
 * queryInterface reaches them only when the framework provides them.
 */
#pragma once

#include "CheckedConnectionPoint.h"
#include "UnitInfoForwarder.h"

namespace vst3guard
{
// The edit controller as the host sees it: every call goes to the
// framework's controller, except that a parameter never takes a NaN from the
// host (it reads as the parameter's default) and out-parameters are checked
// before the framework writes to them.
class GuardedController final : public GuardObject<Vst::IEditController, Vst::IEditController2, UnitInfoForwarder,
                                                   CheckedConnectionPoint, Vst::IMidiMapping,
                                                   Vst::ChannelContext::IInfoListener>
{
public:
    // Takes a reference to the framework's controller, an instance of `frameworkClass`.
    GuardedController (FUnknown* framework, const TUID frameworkClass);

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;

    tresult PLUGIN_API initialize (FUnknown* context) override { return controller->initialize (context); }
    tresult PLUGIN_API terminate() override                    { return controller->terminate(); }

    // State streams are forwarded unchecked; the controller does no stream filtering of its own.
    tresult PLUGIN_API setComponentState (IBStream* state) override { return controller->setComponentState (state); }
    tresult PLUGIN_API setState (IBStream* state) override          { return controller->setState (state); }
    tresult PLUGIN_API getState (IBStream* state) override          { return controller->getState (state); }

    // This count is also the bound that getParameterInfo checks indices against.
    int32 PLUGIN_API getParameterCount() override { return controller->getParameterCount(); }

    tresult PLUGIN_API getParameterInfo (int32 index, Vst::ParameterInfo& info) override;

    tresult PLUGIN_API getParamStringByValue (Vst::ParamID id, Vst::ParamValue value, Vst::String128 text) override;
    tresult PLUGIN_API getParamValueByString (Vst::ParamID id, Vst::TChar* text, Vst::ParamValue& value) override;

    // Conversions pass their value through unchanged. Only setParamNormalized and
    // getParamValueByString replace a NaN or clamp the value.
    Vst::ParamValue PLUGIN_API normalizedParamToPlain (Vst::ParamID id, Vst::ParamValue value) override
    {
        return controller->normalizedParamToPlain (id, value);
    }

    Vst::ParamValue PLUGIN_API plainParamToNormalized (Vst::ParamID id, Vst::ParamValue value) override
    {
        return controller->plainParamToNormalized (id, value);
    }

    Vst::ParamValue PLUGIN_API getParamNormalized (Vst::ParamID id) override { return controller->getParamNormalized (id); }
    tresult PLUGIN_API setParamNormalized (Vst::ParamID id, Vst::ParamValue value) override;

    tresult PLUGIN_API setComponentHandler (Vst::IComponentHandler* handler) override
    {
        return controller->setComponentHandler (handler);
    }

    IPlugView* PLUGIN_API createView (FIDString name) override { return controller->createView (name); }

    // These dereference controller2 without a test. They are reached only through the
    // IEditController2 view, which queryInterface hands out only when controller2 is set.
    tresult PLUGIN_API setKnobMode (Vst::KnobMode mode) override { return controller2->setKnobMode (mode); }
    tresult PLUGIN_API openHelp (TBool onlyCheck) override       { return controller2->openHelp (onlyCheck); }
    tresult PLUGIN_API openAboutBox (TBool onlyCheck) override   { return controller2->openAboutBox (onlyCheck); }

    // midiMapping is used the same way: the IMidiMapping view is handed out only when this pointer
    // is set.
    tresult PLUGIN_API getMidiControllerAssignment (int32 bus, int16 channel, Vst::CtrlNumber number,
                                                    Vst::ParamID& id) override
    {
        return midiMapping->getMidiControllerAssignment (bus, channel, number, id);
    }

    // channelContext is used the same way: the info-listener view is handed out only when this
    // pointer is set.
    tresult PLUGIN_API setChannelContextInfos (Vst::IAttributeList* list) override
    {
        return channelContext->setChannelContextInfos (list);
    }

private:
    // All four point into the same framework object. Each holds its own reference, which is
    // released when the guard is destroyed.
    FUnknownPtr<Vst::IEditController> controller;
    FUnknownPtr<Vst::IEditController2> controller2;
    FUnknownPtr<Vst::IMidiMapping> midiMapping;
    FUnknownPtr<Vst::ChannelContext::IInfoListener> channelContext;
};
} // namespace vst3guard
