#pragma once

#include "PreampStage.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The plug-in instance: three preamp circuits selected by "page", a smoothed
// "drive", a delay-matched "blend", loudness compensation, page crossfades,
// bypass and resets, and the meter values the editor reads.
//
// Threads: construction, state calls and prepareToPlay on host threads; the
// block calls on the audio thread (allocation-, lock- and I/O-free); the editor
// reads the published values on the message thread without locks.
// Latency: the stages' 2x oversampler (4 samples), reported once in prepareToPlay;
// processed and bypassed blocks are delayed by exactly that amount.
class BrazierProcessor : public juce::AudioProcessor
{
public:
    BrazierProcessor();
    ~BrazierProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // A processed block's input sample beyond +-inputBound (+24 dBFS, far above any
    // real signal; the loudness analysis's ceiling) enters the circuits and the dry
    // path at that bound, and the stages' loudness models leave the block out.
    // Bypassed blocks pass their input on as it came.
    static constexpr float inputBound = LoudnessModel::analysisCeiling;

    juce::AudioProcessorValueTreeState valueTreeState;

    // Published once per processed or bypassed block, in this order, each a relaxed
    // 32-bit store; then meterSerial is fetch-added. A reader that loads the serial
    // first sees values no older than that block's.
    std::atomic<float> meterPeak { 0.0f };       // linear peak of the last output block
    std::atomic<float> meterThermal { 0.0f };    // 0..1, Rare only
    std::atomic<float> meterGridDepth { 0.0f };  // 0 or more, Medium only
    std::atomic<float> meterSlewRatio { 0.0f };  // 0..1, Well only
    std::atomic<int> meterSerial { 0 };

private:
    int prepareDryPath (juce::AudioBuffer<float>& buffer, bool processed);
    void pushDryDelay (const juce::AudioBuffer<float>& source, int chans, int n);
    void writeBypassOutput (juce::AudioBuffer<float>& buffer, int ch);

    void prepareEverything (double sampleRate, int maximumBlockSize);
    void prepareStages (double sampleRate, int maximumBlockSize, int numChannels);
    void becomeUnprepared() noexcept;
    void takeCurrentValues() noexcept;
    void processCurrentStage (juce::AudioBuffer<float>& buffer, int ch, int n) noexcept;
    void crossfadeFromPreviousStage (juce::AudioBuffer<float>& buffer, int ch, int n, float drive) noexcept;
    void applyBlend (juce::AudioBuffer<float>& buffer, int ch, int n) noexcept;
    void publishMeters (const juce::AudioBuffer<float>& buffer, int ch, int n, float drive) noexcept;
    void publishSilence() noexcept;
    bool replaceNonFiniteOutput (juce::AudioBuffer<float>& buffer, int ch, int n) noexcept;

    // The raw parameter cells, read through these guards so a non-finite value
    // (a corrupt session, a misbehaving host) leaves the last finite one standing.
    struct FiniteParameter
    {
        std::atomic<float>* raw = nullptr;
        float lastFinite = 0.0f;
        float load() noexcept;
    };

    // The parameter tree as the framework built it at construction: the form every
    // save has, which a restored tree is brought back to (see setStateInformation).
    const juce::ValueTree freshTree;
    std::atomic<float>* driveValue = nullptr;
    std::atomic<float>* blendValue = nullptr;
    std::atomic<float>* pageValue = nullptr;
    PreampStage stages[3];
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> driveSmoother;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> blendSmoother;
    int currentPage = 0;
    int previousPage = 0;
    int pageFadeRemaining = 0;
    int pageFadeLength = 0;
    float previousPageDrive = 0.0f;   // the Drive the page fading out plays at
    bool resetRequested = false;
    int resetFadeRemaining = 0;
    juce::AudioBuffer<float> dryDelayRing;
    juce::AudioBuffer<float> delayedDry;
    juce::AudioBuffer<float> inputCopy;
    bool inputBounded = false;   // prepareDryPath bounded a sample of this processed block
    juce::AudioBuffer<float> fadeScratch;
    int dryWriteIndex = 0;
    int latencySamples = 0;
    std::unique_ptr<juce::dsp::Oversampling<float>> dryOversampler;
    HalfBandOversampler dryHalfBand;   // runs dryOversampler's filters, bit for bit, in vectors
    juce::AudioBuffer<float> dryRoundTrip;
    int inputFadeRemaining = 0;
    int inputFadeLength = 1;
    juce::int64 lastHostSample = -1;
    int lastHostBlockLength = 0;
    // The next processed block takes Drive, Blend and Page at their current values
    // without ramp or crossfade: raised by preparation (audio side) and by a state
    // restore (any thread, hence atomic).
    bool startAtCurrentValues = false;
    std::atomic<bool> stateRestored { false };

public:
    std::atomic<float> heat { 0.0f };            // 0..1, eased a quarter of the way per block

private:
    FiniteParameter drive { nullptr, 0.0f };
    FiniteParameter blend { nullptr, 100.0f };
    FiniteParameter page { nullptr, 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrazierProcessor)
};
