// Block processing at 48 kHz, stereo, 512-sample blocks, against the floor
// that the chain's tanhf calls alone set on the same data.

#include "Pedal.h"
#include "TanhCapture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;
// 94 blocks of 512 are 48,128 samples, 1.003 s at 48 kHz; the benchmarks cycle through them block
// by block.
constexpr int numBlocks = 94; // about a second

// The name becomes the suffix of both benchmark names and the label of the summary line.
struct Setting
{
    const char* name;
    KnobValues knobs;
};

// Default knobs, and starve 0, where every sub-sample takes the second tanhf.
const Setting settings[] { { "default", { 0.65f, 0.5f, 0.2f, 0.8f } }, { "starve0", { 0.65f, 0.5f, 0.0f, 0.8f } } };

// Plucked notes decaying over each other plus a little noise: guitar-like
// levels, with a different seed per channel.
std::vector<float> guitarLike (uint32_t seed)
{
    // Each note starts 0.12 s after the one before and peaks at 0.12, so the six summed notes stay
    // below 0.72 before the noise is added.
    const double frequencies[] { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };
    std::vector<float> samples ((size_t) (numBlocks * blockSize));

    for (size_t i = 0; i < samples.size(); ++i)
    {
        double sum = 0.0;
        for (size_t note = 0; note < 6; ++note)
        {
            // This is the time since this note's onset; note 5 starts at 0.6 s, and before its
            // onset t is negative and the note adds nothing.
            const auto t = (double) i / sampleRate - 0.12 * (double) note;
            if (t >= 0.0)
                sum += 0.12 * std::exp (-3.0 * t) * std::sin (2.0 * M_PI * frequencies[note] * t);
        }

        // This is a 32-bit linear congruential step that wraps through unsigned overflow. The seed
        // is a by-value parameter, so each call runs its own sequence.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23 give 0 to just under 2; minus 1 that is [-1, 1), so the
        // noise stays within ±0.01.
        samples[i] = (float) (sum + 0.01 * ((double) (seed >> 8) / 8388608.0 - 1.0));
    }
    return samples;
}

const std::vector<std::vector<float>>& input()
{
    // The signal is built once, on first use, and shared by the benchmarks and the capture check,
    // so all of them process the same samples.
    static const std::vector<std::vector<float>> signal { guitarLike (1), guitarLike (2) };
    return signal;
}

void setKnobs (Pedal& pedal, const KnobValues& knobs)
{
    pedal.apvts.getRawParameterValue ("fuzz")->store (knobs.fuzz);
    pedal.apvts.getRawParameterValue ("silt")->store (knobs.silt);
    pedal.apvts.getRawParameterValue ("starve")->store (knobs.starve);
    pedal.apvts.getRawParameterValue ("level")->store (knobs.level);
}

void addCounters (benchmark::State& state)
{
    using benchmark::Counter;
    // The library multiplies this value by the iteration count and divides by elapsed seconds.
    // Inverted, it becomes elapsed seconds over (iterations × 1024 × 1e-9), which is nanoseconds
    // per sample per channel.
    state.counters["ns/sample/ch"] = Counter (blockSize * numChannels * 1.0e-9,
                                              Counter::kIsIterationInvariantRate | Counter::kInvert);
    // This is seconds of audio per second of wall time: each iteration carries 512 / 48000 ≈ 10.7
    // ms of audio, so 1 ms per iteration reads as 10.7.
    state.counters["realtime"] = Counter (blockSize / sampleRate, Counter::kIsIterationInvariantRate);
}

void chain (benchmark::State& state, KnobValues knobs)
{
    Pedal pedal;
    pedal.prepareToPlay (sampleRate, blockSize);
    setKnobs (pedal, knobs);

    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    int block = 0;

    // processBlock works in place, so each iteration first overwrites the buffer with the next
    // input block. The Pedal's state carries on across iterations and across the wrap back to
    // block 0.
    for (auto _ : state)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, input()[(size_t) ch].data() + block * blockSize, blockSize);

        pedal.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        block = (block + 1) % numBlocks;
    }

    addCounters (state);
}

// The chain's own tanhf arguments for both channels, block by block.
std::vector<std::vector<float>> tanhArguments (const KnobValues& knobs)
{
    std::vector<std::vector<float>> perBlock ((size_t) numBlocks);
    for (const auto& channel : input())
    {
        const auto capture = captureTanhArguments (channel, (float) sampleRate, blockSize, knobs);
        for (size_t b = 0; b < perBlock.size(); ++b)
            perBlock[b].insert (perBlock[b].end(), capture.argumentsPerBlock[b].begin(),
                                capture.argumentsPerBlock[b].end());
    }
    return perBlock;
}

void tanhFloor (benchmark::State& state, KnobValues knobs)
{
    const auto arguments = tanhArguments (knobs);
    // Each sample has four sub-samples, each taking one or two tanhf calls, so one block of both
    // channels needs at most 8 × 512 × 2 slots.
    std::vector<float> results (8 * blockSize * numChannels);
    size_t calls = 0;
    int block = 0;

    for (auto _ : state)
    {
        const auto& blockArguments = arguments[(size_t) block];
        for (size_t i = 0; i < blockArguments.size(); ++i)
            results[i] = tanhf (blockArguments[i]);

        benchmark::DoNotOptimize (results.data());
        // This makes the stored results count as written, so the tanhf loop cannot be dropped as
        // dead code.
        benchmark::ClobberMemory();
        calls += blockArguments.size();
        block = (block + 1) % numBlocks;
    }

    addCounters (state);
    // This is the mean number of tanhf calls per sample per channel, which the capture loop bounds
    // between 4 and 8.
    state.counters["tanhf/sample/ch"] = (double) calls / ((double) state.iterations() * blockSize * numChannels);
}

// The captured arguments only mean something if the capture runs the chain
// exactly as Pedal does.
bool captureMatchesPedal (const KnobValues& knobs)
{
    Pedal pedal;
    pedal.prepareToPlay (sampleRate, blockSize);
    setKnobs (pedal, knobs);

    // This is a copy of the shared input, which Pedal then overwrites in place through buffers
    // that point into it.
    auto processed = input();
    juce::MidiBuffer midi;
    for (int block = 0; block < numBlocks; ++block)
    {
        // The buffer wraps these pointers instead of owning memory, so processing writes straight
        // into processed.
        float* channels[] { processed[0].data() + block * blockSize, processed[1].data() + block * blockSize };
        juce::AudioBuffer<float> buffer (channels, numChannels, blockSize);
        pedal.processBlock (buffer, midi);
    }

    for (size_t ch = 0; ch < processed.size(); ++ch)
    {
        const auto capture = captureTanhArguments (input()[ch], (float) sampleRate, blockSize, knobs);
        // The comparison is bitwise, so any difference in the order or form of a float operation
        // between capture and Pedal makes it fail.
        if (std::memcmp (capture.output.data(), processed[ch].data(), processed[ch].size() * sizeof (float)) != 0)
            return false;
    }
    return true;
}

// Prints as usual and keeps each run's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Entries written later overwrite earlier ones with the same function name, so a median
    // reported after the iterations replaces them.
    void ReportRuns (const std::vector<Run>& runs) override
    {
        // With repetitions the median stands for the run.
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times[run.run_name.function_name] = run.GetAdjustedRealTime();

        ConsoleReporter::ReportRuns (runs);
    }

    // Real time per iteration, keyed by function name, in the run's time unit; these benchmarks
    // set none, so it is nanoseconds.
    std::map<std::string, double> times;
};
} // namespace

int main (int argc, char** argv)
{
    // This keeps the JUCE runtime alive for every Pedal built by the check and the benchmarks.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    benchmark::Initialize (&argc, argv);

    for (const auto& setting : settings)
    {
        // The check runs before registration, so a failing setting exits with 1 before any
        // benchmark runs.
        if (! captureMatchesPedal (setting.knobs))
        {
            std::fprintf (stderr, "the tanhf capture no longer follows Pedal (%s)\n", setting.name);
            return 1;
        }

        benchmark::RegisterBenchmark ((std::string ("Chain/") + setting.name).c_str(), chain, setting.knobs);
        benchmark::RegisterBenchmark ((std::string ("TanhFloor/") + setting.name).c_str(), tanhFloor, setting.knobs);
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    for (const auto& setting : settings)
    {
        const auto chainTime = reporter.times.find (std::string ("Chain/") + setting.name);
        const auto floorTime = reporter.times.find (std::string ("TanhFloor/") + setting.name);
        // A setting whose benchmarks did not run, for example because a command-line filter left
        // them out, prints no line.
        if (chainTime == reporter.times.end() || floorTime == reporter.times.end())
            continue;

        // For example, 100,000 ns per block gives 100000 / 1024 ≈ 97.7 ns per sample and channel,
        // and 10,666,667 / 100,000 ≈ 106.7 times real time.
        const auto nsPerSample = chainTime->second / (blockSize * numChannels);
        std::printf ("%-8s chain %.1f ns/sample/ch, %.1fx real time; tanhf floor %.1f ns/sample/ch; chain / floor %.2f\n",
                     setting.name, nsPerSample, (blockSize / sampleRate) * 1.0e9 / chainTime->second,
                     floorTime->second / (blockSize * numChannels), chainTime->second / floorTime->second);
    }

    benchmark::Shutdown();
    return 0;
}
