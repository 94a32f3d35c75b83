#include "PedalEditor.h"
#include "Pedal.h"

PedalEditor::PedalEditor (Pedal& p)
    : juce::AudioProcessorEditor (p), pedal (p)
{
    setSize (300, 460);
}

PedalEditor::~PedalEditor() = default;

void PedalEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}
