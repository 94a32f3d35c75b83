#include "Pedal.h"

void Pedal::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();

    // After a restore that lacked a parameter, the tree appends its child with
    // no "value" when the parameter already stood at its default (the tree only
    // writes values that change). Complete the copy so every save is whole.
    for (auto child : state)
        if (! child.hasProperty ("value"))
            if (auto* raw = apvts.getRawParameterValue (child.getProperty ("id").toString()))
                child.setProperty ("value", raw->load(), nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void Pedal::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        apvts.replaceState (juce::ValueTree::fromXml (*xml));
}
