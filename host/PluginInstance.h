#pragma once

#include "ConnectionProxy.h"
#include "HostContext.h"
#include "ParameterChanges.h"
#include "VstModule.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host
{
// One instance of the module's audio effect, driven the way a DAW drives it:
// component and controller created from the factory, initialised with the
// host context, connected to each other, then configured and processed.
class PluginInstance
{
public:
    // How the two halves are connected: to each other, or each to a proxy of
    // the host's that passes the messages of one half on to the other.
    enum class Connection
    {
        direct,
        throughProxies
    };

    // Creates the first audio-effect class of the module. Check isValid().
    PluginInstance (const VstModule&, HostContext&, Connection = Connection::direct);
    ~PluginInstance();

    bool isValid() const { return component && processor && controller; }

    Vst::IComponent* getComponent() const          { return component.get(); }
    Vst::IAudioProcessor* getProcessor() const     { return processor.get(); }
    Vst::IEditController* getController() const    { return controller.get(); }

    // Bus set-up: arrangements as the host proposes them, then activation
    // of the default-active buses (without it JUCE's client renders silence).
    bool setBusArrangements (Vst::SpeakerArrangement input, Vst::SpeakerArrangement output);
    Vst::SpeakerArrangement getBusArrangement (Vst::BusDirection) const;
    void activateDefaultBuses();

    // setupProcessing, setActive (true) and setProcessing (true) in order.
    bool start (double sampleRate, int maxBlockSize, int32 sampleSize = Vst::kSample32);
    void stop();

    // One processing call over separate input and output channel buffers.
    tresult process (const float* const* inputs, float* const* outputs, int numChannels, int numSamples,
                     ParameterChanges* changes = nullptr);

    // Renders whole channels in blocks of blockSize, applying `changes` with the first block.
    std::vector<std::vector<float>> render (const std::vector<std::vector<float>>& input, int blockSize,
                                            ParameterChanges* changes = nullptr);

    // The state as the host stores it, trailer included; and back again, to
    // the component and then to the controller, as a DAW restores a project.
    std::vector<uint8_t> getState();
    tresult setState (const std::vector<uint8_t>&);

    // Parameters as the controller shows them.
    int32 parameterCount() const;
    Vst::ParameterInfo parameterInfo (int32 index) const;
    std::optional<Vst::ParameterInfo> parameterInfoById (Vst::ParamID) const;
    std::string parameterText (Vst::ParamID, Vst::ParamValue normalized) const;
    std::optional<Vst::ParamValue> parameterValueForText (Vst::ParamID, const std::string& text) const;

    // Sets a parameter outside processing, as a host's edit-controller change.
    void setParameter (Vst::ParamID, Vst::ParamValue normalized);

    // Whether the transport runs, as the processing calls tell the plug-in.
    void setTransportPlaying (bool isPlaying) { playing = isPlaying; }

    // With Connection::throughProxies: the proxy that hands messages to the
    // component, and the one that hands them to the controller.
    const ConnectionProxy* proxyToComponent() const  { return toComponent.get(); }
    const ConnectionProxy* proxyToController() const { return toController.get(); }

private:
    HostContext& context;
    Ptr<Vst::IComponent> component;
    Ptr<Vst::IAudioProcessor> processor;
    Ptr<Vst::IEditController> controller;
    Ptr<Vst::IConnectionPoint> componentConnection, controllerConnection;
    std::unique_ptr<ConnectionProxy> toComponent, toController;
    bool active = false, processing = false, playing = false;
    int maxBlock = 0;
    double rate = 44100.0;
};
} // namespace host
