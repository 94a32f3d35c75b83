/*
 * Builds and drives one plug-in instance the way a DAW does. The constructor creates the
 * component, its processor interface and the controller from the factory, initialises both with
 * the host context, connects them directly or through two proxies, and copies the component state
 * to the controller. Any failed step leaves a member empty for isValid to report. start and stop
 * track which activation steps succeeded, process wraps one call around caller buffers, render
 * cuts whole channels into blocks for it, and the destructor undoes the set-up in reverse.
 */
#include "PluginInstance.h"
#include "MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace host
{
namespace
{
template <typename Interface>
Ptr<Interface> createFromFactory (IPluginFactory& factory, const TUID cid)
{
    void* object = nullptr;
    // Any result other than kResultOk gives an empty pointer.
    if (factory.createInstance (cid, Interface::iid, &object) != kResultOk)
        return {};
    return Ptr<Interface> (static_cast<Interface*> (object));
}
} // namespace

PluginInstance::PluginInstance (const VstModule& module, HostContext& contextIn, Connection connection)
    : context (contextIn)
{
    auto factory = module.factory();
    if (! factory)
        return;

    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo info {};
        // Only the first class in the audio-effect category is used.
        if (factory->getClassInfo (i, &info) == kResultOk
            && std::strcmp (info.category, kVstAudioEffectClass) == 0)
        {
            component = createFromFactory<Vst::IComponent> (*factory, info.cid);
            break;
        }
    }

    // A component that fails to initialise is dropped, so isValid is false and the destructor does
    // not terminate it.
    if (! component || component->initialize (static_cast<Vst::IHostApplication*> (&context)) != kResultOk)
    {
        component.reset();
        return;
    }

    processor = component.as<Vst::IAudioProcessor>();

    TUID controllerId {};
    if (component->getControllerClassId (controllerId) == kResultOk)
        controller = createFromFactory<Vst::IEditController> (*factory, controllerId);

    // A missing or failing controller is dropped the same way; the component stays and is
    // terminated by the destructor.
    if (! controller || controller->initialize (static_cast<Vst::IHostApplication*> (&context)) != kResultOk)
    {
        controller.reset();
        return;
    }

    controller->setComponentHandler (&context);

    componentConnection = component.as<Vst::IConnectionPoint>();
    controllerConnection = controller.as<Vst::IConnectionPoint>();
    if (componentConnection && controllerConnection)
    {
        // Each half connects to the proxy built on the other half's connection point.
        if (connection == Connection::throughProxies)
        {
            toComponent = std::make_unique<ConnectionProxy> (*componentConnection);
            toController = std::make_unique<ConnectionProxy> (*controllerConnection);
            componentConnection->connect (toController.get());
            controllerConnection->connect (toComponent.get());
        }
        else
        {
            componentConnection->connect (controllerConnection.get());
            controllerConnection->connect (componentConnection.get());
        }
    }

    // A DAW hands the component's state to the controller after creating both.
    MemoryStream stream;
    if (component->getState (&stream) == kResultOk)
    {
        // getState leaves the position at the end of what it wrote, so the stream is rewound
        // before the controller reads it.
        stream.rewind();
        controller->setComponentState (&stream);
    }
}

PluginInstance::~PluginInstance()
{
    // Processing stops first, then the halves are disconnected; the controller is terminated
    // before the component.
    stop();

    if (componentConnection && controllerConnection)
    {
        // The proxies exist only in throughProxies mode, so they show which pair was connected.
        if (toComponent)
        {
            componentConnection->disconnect (toController.get());
            controllerConnection->disconnect (toComponent.get());
        }
        else
        {
            componentConnection->disconnect (controllerConnection.get());
            controllerConnection->disconnect (componentConnection.get());
        }
    }
    componentConnection.reset();
    controllerConnection.reset();

    if (controller)
        controller->terminate();
    controller.reset();

    processor.reset();
    if (component)
        component->terminate();
    component.reset();
}

bool PluginInstance::setBusArrangements (Vst::SpeakerArrangement input, Vst::SpeakerArrangement output)
{
    if (! processor)
        return false;

    // Exactly one input and one output bus are proposed, and only kResultTrue counts as accepted.
    return processor->setBusArrangements (&input, 1, &output, 1) == kResultTrue;
}

Vst::SpeakerArrangement PluginInstance::getBusArrangement (Vst::BusDirection direction) const
{
    Vst::SpeakerArrangement arrangement = 0;
    if (processor)
        processor->getBusArrangement (direction, 0, arrangement);
    return arrangement;
}

void PluginInstance::activateDefaultBuses()
{
    for (auto direction : { Vst::kInput, Vst::kOutput })
    {
        for (int32 i = 0; i < component->getBusCount (Vst::kAudio, direction); ++i)
        {
            Vst::BusInfo info {};
            // Only audio buses flagged default-active are switched on; this code leaves the others
            // alone.
            if (component->getBusInfo (Vst::kAudio, direction, i, info) == kResultOk
                && (info.flags & Vst::BusInfo::kDefaultActive) != 0)
                component->activateBus (Vst::kAudio, direction, i, true);
        }
    }
}

bool PluginInstance::start (double sampleRate, int maxBlockSize, int32 sampleSize)
{
    // Stopping first makes a repeated start a restart. If setupProcessing fails, the buses are
    // already active and false comes back with both flags cleared.
    stop();
    activateDefaultBuses();

    Vst::ProcessSetup setup { Vst::kRealtime, sampleSize, maxBlockSize, sampleRate };
    if (processor->setupProcessing (setup) != kResultOk)
        return false;

    rate = sampleRate;
    maxBlock = maxBlockSize;

    // The two flags record which steps succeeded, so stop undoes only those; setProcessing is
    // tried only once setActive has succeeded.
    active = component->setActive (true) == kResultOk;
    processing = active && processor->setProcessing (true) == kResultOk;
    return processing;
}

void PluginInstance::stop()
{
    if (processing)
        processor->setProcessing (false);
    if (active)
        component->setActive (false);

    processing = active = false;
}

tresult PluginInstance::process (const float* const* inputs, float* const* outputs, int numChannels, int numSamples,
                                 ParameterChanges* changes)
{
    Vst::AudioBusBuffers inputBus {}, outputBus {};
    inputBus.numChannels = numChannels;
    // One input bus and one output bus share the channel count; the casts fit the SDK's non-const
    // pointer fields.
    inputBus.channelBuffers32 = const_cast<float**> (inputs);
    outputBus.numChannels = numChannels;
    outputBus.channelBuffers32 = const_cast<float**> (outputs);

    Vst::ProcessContext processContext {};
    processContext.sampleRate = rate;
    processContext.state = playing ? Vst::ProcessContext::kPlaying : 0;

    // noChanges gives the plug-in an empty object when the caller passes none. Both objects live
    // only for this call, and output changes are discarded.
    ParameterChanges noChanges, outputChanges;

    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputParameterChanges = changes != nullptr ? changes : &noChanges;
    data.outputParameterChanges = &outputChanges;
    data.processContext = &processContext;

    return processor->process (data);
}

std::vector<std::vector<float>> PluginInstance::render (const std::vector<std::vector<float>>& input, int blockSize,
                                                        ParameterChanges* changes)
{
    const auto numChannels = (int) input.size();
    // The length comes from the first channel, and every channel is read to that length.
    const auto numSamples = input.empty() ? 0 : (int) input[0].size();

    std::vector<std::vector<float>> output (input.size(), std::vector<float> ((size_t) numSamples));
    std::vector<const float*> in ((size_t) numChannels);
    std::vector<float*> out ((size_t) numChannels);

    for (int start = 0; start < numSamples; start += blockSize)
    {
        // blockSize must be above zero. Example: 1000 samples in blocks of 256 give calls of 256,
        // 256, 256 and 232, and the changes go only with the first.
        const auto length = std::min (blockSize, numSamples - start);

        for (size_t ch = 0; ch < input.size(); ++ch)
        {
            in[ch] = input[ch].data() + start;
            out[ch] = output[ch].data() + start;
        }

        process (in.data(), out.data(), numChannels, length, start == 0 ? changes : nullptr);
    }

    return output;
}

std::vector<uint8_t> PluginInstance::getState()
{
    MemoryStream stream;
    // The result is not checked: the bytes are whatever the component wrote, possibly none.
    component->getState (&stream);
    return stream.bytes();
}

tresult PluginInstance::setState (const std::vector<uint8_t>& bytes)
{
    MemoryStream stream (bytes);
    // Both halves read the same bytes from the start; the component's result is returned and the
    // controller's is ignored.
    const auto result = component->setState (&stream);

    stream.rewind();
    controller->setComponentState (&stream);
    return result;
}

int32 PluginInstance::parameterCount() const
{
    return controller->getParameterCount();
}

Vst::ParameterInfo PluginInstance::parameterInfo (int32 index) const
{
    // Stays zeroed if the controller does not fill it.
    Vst::ParameterInfo info {};
    controller->getParameterInfo (index, info);
    return info;
}

std::optional<Vst::ParameterInfo> PluginInstance::parameterInfoById (Vst::ParamID id) const
{
    // A linear scan through every index the controller reports.
    for (int32 i = 0; i < parameterCount(); ++i)
        if (auto info = parameterInfo (i); info.id == id)
            return info;

    return std::nullopt;
}

std::string PluginInstance::parameterText (Vst::ParamID id, Vst::ParamValue normalized) const
{
    Vst::String128 text {};
    if (controller->getParamStringByValue (id, normalized, text) != kResultOk)
        return {};
    return toUtf8 (text);
}

std::optional<Vst::ParamValue> PluginInstance::parameterValueForText (Vst::ParamID id, const std::string& text) const
{
    Vst::String128 wide {};
    // Each byte becomes one 16-bit unit, so only ASCII text maps as written; at most 127 are
    // copied, leaving the zero terminator from initialisation.
    for (size_t i = 0; i < text.size() && i < 127; ++i)
        wide[i] = (Vst::TChar) (unsigned char) text[i];

    Vst::ParamValue value = 0;
    if (controller->getParamValueByString (id, wide, value) != kResultOk)
        return std::nullopt;
    return value;
}

void PluginInstance::setParameter (Vst::ParamID id, Vst::ParamValue normalized)
{
    // This call reaches only the controller; it hands nothing to the processor.
    controller->setParamNormalized (id, normalized);
}
} // namespace host
