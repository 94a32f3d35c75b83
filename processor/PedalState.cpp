#include "NumberText.h"
#include "Pedal.h"
#include "StateDocument.h"

#include <algorithm>
#include <cmath>

namespace
{
// The type the tree is built with, for the rare save whose own root name no
// longer fits a document a restore takes.
const juce::Identifier builtStateType { "state" };

// The parameters alone, one PARAM child each with its id and value, in the
// order a tree that was never restored lists them (by identifier).
juce::ValueTree parametersAlone (juce::AudioProcessorValueTreeState& apvts, const juce::ValueTree& state,
                                 const juce::Identifier& type)
{
    juce::StringArray ids;

    for (const auto& child : state)
    {
        const auto id = child.getProperty ("id").toString();

        if (apvts.getParameter (id) != nullptr)
            ids.addIfNotAlreadyThere (id);
    }

    ids.sort (false);
    juce::ValueTree alone (type);

    for (const auto& id : ids)
    {
        juce::ValueTree param ("PARAM");
        param.setProperty ("id", id, nullptr);
        param.setProperty ("value", apvts.getRawParameterValue (id)->load(), nullptr);
        alone.appendChild (param, nullptr);
    }

    return alone;
}

bool writeIfRestorable (const juce::ValueTree& tree, juce::MemoryBlock& destData)
{
    if (auto xml = tree.createXml())
    {
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);

        if (stateDocument::isRestorable (blob.getData(), (int) blob.getSize()))
        {
            destData = std::move (blob);
            return true;
        }
    }

    return false;
}
} // namespace

void Pedal::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();

    // After a restore that lacked a parameter, the tree appends its child with
    // no "value" when the parameter already stood at its default (the tree only
    // writes values that change). Complete the copy so every save is whole.
    // The tree links a parameter to the last direct child that names it; an
    // earlier duplicate is not the parameter's and stays as it is.
    juce::StringArray linked;

    for (int i = state.getNumChildren(); --i >= 0;)
    {
        auto child = state.getChild (i);
        const auto id = child.getProperty ("id").toString();

        if (auto* raw = apvts.getRawParameterValue (id); raw != nullptr && ! linked.contains (id))
        {
            linked.add (id);

            if (! child.hasProperty ("value"))
                child.setProperty ("value", raw->load(), nullptr);
        }
    }

    // The writer escapes every non-ASCII character and several ASCII ones,
    // so a foreign document taken near the size bound can come out larger
    // than a restore takes. Rather than lose every value, such a save holds
    // the parameters alone, under the tree's root name if that still fits.
    if (! writeIfRestorable (state, destData)
        && ! writeIfRestorable (parametersAlone (apvts, state, state.getType()), destData))
        writeIfRestorable (parametersAlone (apvts, state, builtStateType), destData);
}

void Pedal::setStateInformation (const void* data, int sizeInBytes)
{
    if (! stateDocument::isRestorable (data, sizeInBytes))
        return;

    if (auto xml = getXmlFromBinary (data, sizeInBytes))
    {
        auto state = juce::ValueTree::fromXml (*xml);

        // The tree reads each value with the framework's number reader, on
        // this restore and whenever it compares a value later. A text that
        // reader would misread, or overflow on, never reaches it: it becomes
        // its correctly read number, limited to the range as the tree limits
        // values. Every other text stays, to be saved again as it was read.
        // A NaN counts as missing, so the parameter takes its default: the
        // tree limits by comparisons, which a NaN passes unchanged into the
        // parameter and on to the audio thread.
        for (auto child : state)
        {
            auto* parameter = apvts.getParameter (child.getProperty ("id").toString());

            if (parameter == nullptr || ! child.hasProperty ("value"))
                continue;

            const NumberText number (child.getProperty ("value").toString());

            if (std::isnan (number.value()))
            {
                child.removeProperty ("value", nullptr);
            }
            else if (! number.frameworkReadsAlike())
            {
                const auto& range = parameter->getNormalisableRange();
                child.setProperty ("value", std::clamp (number.value(), (double) range.start, (double) range.end),
                                   nullptr);
            }
        }

        apvts.replaceState (state);
    }
}
