#include "Pedal.h"

void Pedal::prepareToPlay (double sampleRate, int)
{
    const auto fs = (float) sampleRate;
    const auto envelopeCoeff = 1.0f - expf (-1.0f / ((fs * 0.01f) * 4.0f));
    const auto smoothingCoeff = 1.0f - expf (-1.0f / (fs * 0.02f));

    // 0.45 fs expressed at the fourfold rate: 0.225 pi whatever the rate.
    const auto w = ((fs * 0.45f) * 6.2831855f) / (fs * 4.0f);

    for (auto& r : channels)
    {
        r.sampleRate = fs;
        r.envelopeCoeff = envelopeCoeff;
        r.smoothingCoeff = smoothingCoeff;

        // Twice the Q values of a fourth-order Butterworth's two sections.
        r.antiAlias[0].setLowPass (w, 1.0824f);
        r.antiAlias[1].setLowPass (w, 2.6132f);

        r.dcBlocker.setCutoff (30.0f, fs);
        r.toneFilter.setCutoff (juce::jmin (fs * 0.45f, 2600.0f), fs);

        r.smoothersPrimed = false;
        r.lastSilt = -1.0f;
    }
}

void Pedal::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    juce::ignoreUnused (buffer);
}
