#pragma once

#include "Pedal.h"
#include "PedalEditor.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace juce
{
// JUCE's own one-message step of the dispatch loop (the modal loop helpers are
// compiled out in this build).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// Reaches the editor's private timer and mirrors, as a host cannot.
struct PedalEditorInspector
{
    static void tick (PedalEditor& e)                        { e.timerCallback(); }
    static float& smoothedLevel (PedalEditor& e)             { return e.smoothedLevel; }
    static bool isOn (const PedalEditor& e)                  { return e.isOn; }
    static int timerInterval (const PedalEditor& e)          { return e.getTimerInterval(); }
    static bool timerRunning (const PedalEditor& e)          { return e.isTimerRunning(); }
    static PedalEditor::Knob& knob (PedalEditor& e, int i)   { return e.knobs[(size_t) i]; }
    static void footswitch (PedalEditor& e, float value)     { e.footswitchCallback() (value); }
    static juce::Point<float> footswitchCentre (const PedalEditor& e) { return e.footswitchCentre; }
    static juce::Point<float> ledCentre (const PedalEditor& e)        { return e.ledCentre; }
};

// Runs the message loop until the condition holds or the time is up.
inline bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs = 2000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}

// Records the repaint requests that reach a component, exactly as asked for:
// JUCE hands every invalidation of a visible component to its cached image.
struct RepaintRecorder final : public juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override                           { ++wholeRepaints; return true; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.push_back (area); return true; }
    void releaseResources() override {}

    int wholeRepaints = 0;
    std::vector<juce::Rectangle<int>> areas;
};

// What the host hears of a parameter: gestures and values, in order.
struct EditRecorder final : public juce::AudioProcessorListener
{
    enum class Kind { begin, change, end };
    struct Edit
    {
        Kind kind;
        int index;
        float value;
        bool operator== (const Edit& o) const { return kind == o.kind && index == o.index && value == o.value; }
    };

    explicit EditRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~EditRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float v) override { edits.push_back ({ Kind::change, i, v }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override { edits.push_back ({ Kind::begin, i, 0.0f }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override { edits.push_back ({ Kind::end, i, 0.0f }); }

    juce::AudioProcessor& processor;
    std::vector<Edit> edits;
};

// A Pedal with its window open, as a host would hold them.
struct OpenPedal
{
    explicit OpenPedal (bool startOn = true)
    {
        parameter ("on").setValueNotifyingHost (startOn ? 1.0f : 0.0f);
        editor.reset (dynamic_cast<PedalEditor*> (pedal.createEditorIfNeeded()));
        editor->setVisible (true);
    }

    ~OpenPedal()
    {
        pedal.editorBeingDeleted (editor.get());
        editor.reset();
    }

    juce::RangedAudioParameter& parameter (const char* id) { return *pedal.apvts.getParameter (id); }
    int onIndex() { return parameter ("on").getParameterIndex(); }

    // Owned by the editor from here on.
    RepaintRecorder& recordRepaints()
    {
        auto* recorder = new RepaintRecorder();
        editor->setCachedComponentImage (recorder);
        *recorder = {}; // installing it repaints once
        return *recorder;
    }

    Pedal pedal;
    std::unique_ptr<PedalEditor> editor;
};
