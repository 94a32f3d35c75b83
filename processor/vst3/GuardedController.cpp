/*
 * Puts the framework's edit controller behind a guard. The constructor queries the one framework
 * object for each interface it may forward, and queryInterface hands out only the interfaces whose
 * query succeeded, so a host never reaches an interface the framework lacks. Parameter values from
 * the host pass through defaultForHostParameter and takeableValue before the framework sees them.
 * The parameter-info index is checked against the framework's count, and text pointers are checked
 * for null.
 */
#include "GuardedController.h"
#include "HostParameterDefaults.h"

namespace vst3guard
{
// Each FUnknownPtr queries the framework object for its own interface; an interface the framework
// does not offer leaves that member null, and queryInterface then refuses it.
GuardedController::GuardedController (FUnknown* framework, const TUID frameworkClass)
    : controller (framework),
      controller2 (framework),
      midiMapping (framework),
      channelContext (framework)
{
    unitInfo = framework;
    joinLinks (LinkRegistry::Half::controller, framework, frameworkClass);
}

// FUnknown and IPluginBase both answer with the IEditController view, so every request for the
// base interfaces yields the same pointer; give adds the reference the caller must release.
tresult PLUGIN_API GuardedController::queryInterface (const TUID iid, void** obj)
{
    // Checked before anything is written through obj, so a null obj is never dereferenced.
    if (iid == nullptr || obj == nullptr)
        return kInvalidArgument;

    if (sameId (iid, FUnknown::iid) || sameId (iid, IPluginBase::iid) || sameId (iid, Vst::IEditController::iid))
        return give (static_cast<Vst::IEditController*> (this), obj);

    if (sameId (iid, Vst::IEditController2::iid) && controller2)
        return give (static_cast<Vst::IEditController2*> (this), obj);

    if (sameId (iid, Vst::IUnitInfo::iid) && unitInfo)
        return give (static_cast<Vst::IUnitInfo*> (this), obj);

    if (sameId (iid, Vst::IConnectionPoint::iid) && connection)
        return give (static_cast<Vst::IConnectionPoint*> (this), obj);

    if (sameId (iid, Vst::IMidiMapping::iid) && midiMapping)
        return give (static_cast<Vst::IMidiMapping*> (this), obj);

    if (sameId (iid, Vst::ChannelContext::IInfoListener::iid) && channelContext)
        return give (static_cast<Vst::ChannelContext::IInfoListener*> (this), obj);

    // Nothing else: the framework's other interfaces (its object model, its
    // own class, its private links to the component) would lead a host past
    // the checks.
    *obj = nullptr;
    return kNoInterface;
}

// The count is asked afresh on each call. With 5 parameters, indices 0 to 4 reach the framework,
// and index 5 or -1 returns kResultFalse with info untouched.
tresult PLUGIN_API GuardedController::getParameterInfo (int32 index, Vst::ParameterInfo& info)
{
    // The framework's parameter list throws for an index it does not hold.
    if (index < 0 || index >= controller->getParameterCount())
        return kResultFalse;

    return controller->getParameterInfo (index, info);
}

tresult PLUGIN_API GuardedController::getParamStringByValue (Vst::ParamID id, Vst::ParamValue value, Vst::String128 text)
{
    return text != nullptr ? controller->getParamStringByValue (id, value, text) : kInvalidArgument;
}

tresult PLUGIN_API GuardedController::getParamValueByString (Vst::ParamID id, Vst::TChar* text, Vst::ParamValue& value)
{
    if (text == nullptr)
        return kInvalidArgument;

    const auto result = controller->getParamValueByString (id, text, value);

    // The framework reads "nan" as a number and passes it on.
    if (result == kResultOk)
        if (const auto fallback = defaultForHostParameter (id))
            value = takeableValue (value, *fallback);

    return result;
}

tresult PLUGIN_API GuardedController::setParamNormalized (Vst::ParamID id, Vst::ParamValue value)
{
    // An id not in the defaults table is forwarded unchanged, whatever its value.
    if (const auto fallback = defaultForHostParameter (id))
        value = takeableValue (value, *fallback);

    return controller->setParamNormalized (id, value);
}
} // namespace vst3guard
