#include "Pedal.h"
#include "StateDocument.h"

#include <cmath>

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
    if (! stateDocument::isRestorable (data, sizeInBytes))
        return;

    if (auto xml = getXmlFromBinary (data, sizeInBytes))
    {
        auto state = juce::ValueTree::fromXml (*xml);

        // The tree limits a value to the range by comparisons, which a NaN
        // passes unchanged into the parameter and on to the audio thread.
        // Such a value counts as missing, so the parameter takes its default.
        for (auto child : state)
            if (apvts.getParameter (child.getProperty ("id").toString()) != nullptr
                && child.hasProperty ("value")
                && std::isnan ((float) child.getProperty ("value")))
                child.removeProperty ("value", nullptr);

        apvts.replaceState (state);
    }
}
