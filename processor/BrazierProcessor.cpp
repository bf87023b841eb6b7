#include "BrazierProcessor.h"
#include "PageIndex.h"
#include "editor/BrazierEditor.h"

#include "StateSafety.h"

#include <cmath>
#include <exception>
#include <thread>

namespace
{
    using brazier::numStages;
    using brazier::pageFromRaw;

    // setSize only where the shape changes: a resized buffer is zeroed, an
    // unchanged one keeps its samples and storage.
    void shapeBuffer (juce::AudioBuffer<float>& buffer, int channels, int samples)
    {
        if (buffer.getNumChannels() != channels || buffer.getNumSamples() != samples)
            buffer.setSize (channels, samples, false, true, true);
    }
}

float BrazierProcessor::FiniteParameter::load() noexcept
{
    if (raw != nullptr)
    {
        const float value = raw->load (std::memory_order_relaxed);
        if (std::isfinite (value))
            lastFinite = value;
    }
    return lastFinite;
}

BrazierProcessor::BrazierProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr, "STATE", createParameterLayout()),
      freshTree (valueTreeState.copyState())
{
    driveSmoother.setCurrentAndTargetValue (0.0f);
    blendSmoother.setCurrentAndTargetValue (1.0f);

    driveValue = valueTreeState.getRawParameterValue ("drive");
    blendValue = valueTreeState.getRawParameterValue ("blend");
    pageValue = valueTreeState.getRawParameterValue ("page");
    drive.raw = driveValue;
    blend.raw = blendValue;
    page.raw = pageValue;
}

BrazierProcessor::~BrazierProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout BrazierProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    const juce::NormalisableRange<float> percent (0.0f, 100.0f, 0.1f, 1.0f, false);
    const auto percentAttributes = juce::AudioParameterFloatAttributes().withLabel ("%");

    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "drive", 1 }, "Drive",
                                                             percent, 0.0f, percentAttributes));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "blend", 1 }, "Blend",
                                                             percent, 100.0f, percentAttributes));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "page", 1 }, "Page",
                                                              juce::StringArray { "Rare", "Medium", "Well" }, 0,
                                                              juce::AudioParameterChoiceAttributes()));
    return layout;
}

const juce::String BrazierProcessor::getName() const { return "Brazier"; }
void BrazierProcessor::releaseResources() {}
double BrazierProcessor::getTailLengthSeconds() const { return 0.0; }
bool BrazierProcessor::acceptsMidi() const { return false; }
bool BrazierProcessor::producesMidi() const { return false; }
bool BrazierProcessor::hasEditor() const { return true; }
int BrazierProcessor::getNumPrograms() { return 1; }
int BrazierProcessor::getCurrentProgram() { return 0; }
void BrazierProcessor::setCurrentProgram (int) {}
const juce::String BrazierProcessor::getProgramName (int) { return {}; }
void BrazierProcessor::changeProgramName (int, const juce::String&) {}

juce::AudioProcessorEditor* BrazierProcessor::createEditor()
{
    return new BrazierEditor (*this);
}

bool BrazierProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == output;
}

void BrazierProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = valueTreeState.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void BrazierProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Checked before the framework's recursive reader sees it: a huge or deeply
    // nested block is ignored like any other unusable state.
    if (! brazier::isParsableStateBlock (data, sizeInBytes))
        return;

    auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (valueTreeState.state.getType()))
        return;

    brazier::keepCurrentValuesForNonFinite (*xml, valueTreeState);
    valueTreeState.replaceState (juce::ValueTree::fromXml (*xml));
    // The parameters have taken what they could of it; from now on the tree holds
    // just their values, so the next save writes what the instance runs with.
    brazier::keepOnlyCurrentValues (valueTreeState, freshTree);
    stateRestored.store (true);
}

//==============================================================================
void BrazierProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // This runs inside the host's instantiate call: an exception must not cross
    // that C entry point. Out of memory leaves the processor unprepared, and
    // unprepared blocks pass through untouched.
    try
    {
        prepareEverything (sampleRate, maximumExpectedSamplesPerBlock);
    }
    catch (const std::bad_alloc&)
    {
        becomeUnprepared();
    }
}

void BrazierProcessor::becomeUnprepared() noexcept
{
    // Memory has just run out: release without asking for any. (setSize (0, 0)
    // would allocate a new channel list.) Moving an empty buffer in frees the old
    // storage and allocates nothing.
    for (auto* buffer : { &dryDelayRing, &inputCopy, &delayedDry, &fadeScratch, &dryRoundTrip })
        *buffer = juce::AudioBuffer<float>();
    dryOversampler.reset();
    for (auto& stage : stages)
        stage.oversampler.reset();
    resetRequested = false;
    resetFadeRemaining = 0;
    pageFadeRemaining = 0;
    inputFadeRemaining = 0;
}

void BrazierProcessor::prepareStages (double fs, int maximumBlock, int numCh)
{
    // Each stage's preparation is dominated by its own calibration and touches
    // nothing shared, so stages 1 and 2 are prepared on helper threads while this
    // thread prepares stage 0: the tables are the same, the host waits a third as
    // long. Where a thread cannot be started, its stage is prepared here instead.
    std::exception_ptr failures[numStages];
    const auto prepareStage = [&] (int p)
    {
        try
        {
            stages[p].prepare (p, fs, maximumBlock, numCh);
        }
        catch (...)
        {
            failures[p] = std::current_exception();
        }
    };

    std::thread helpers[numStages];
    for (int p = 1; p < numStages; ++p)
    {
        try
        {
            helpers[p] = std::thread (prepareStage, p);
        }
        catch (...)
        {
            // No thread to be had (resources, memory): prepared below, in turn.
        }
    }

    prepareStage (0);
    for (int p = 1; p < numStages; ++p)
    {
        if (helpers[p].joinable())
            helpers[p].join();
        else
            prepareStage (p);
    }

    for (auto& failure : failures)
        if (failure != nullptr)
            std::rethrow_exception (failure);
}

void BrazierProcessor::prepareEverything (double fs, int maximumBlock)
{
    const int numCh = std::max (1, getTotalNumOutputChannels());

    prepareStages (fs, maximumBlock, numCh);

    latencySamples = stages[0].oversampler != nullptr
                         ? juce::roundToInt (stages[0].oversampler->getLatencyInSamples())
                         : 0;
    setLatencySamples (latencySamples);

    driveSmoother.reset (fs, 0.02);
    driveSmoother.setCurrentAndTargetValue (drive.load() * 0.01f);
    blendSmoother.reset (fs, 0.02);
    blendSmoother.setCurrentAndTargetValue (blend.load() * 0.01f);

    currentPage = previousPage = pageFromRaw (page.load());
    pageFadeRemaining = 0;
    pageFadeLength = std::max (1, juce::roundToInt (0.03 * fs));
    resetRequested = false;
    resetFadeRemaining = 0;

    const int capacity = std::max (4096, 2 * maximumBlock);

    auto newOversampler = std::make_unique<juce::dsp::Oversampling<float>> (
        (size_t) numCh, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    dryOversampler = std::move (newOversampler);
    dryOversampler->initProcessing ((size_t) capacity);
    dryHalfBand.prepare (*dryOversampler, numCh, capacity);

    shapeBuffer (dryRoundTrip, numCh, capacity);
    inputFadeLength = std::max (1, juce::roundToInt (0.005 * fs));
    inputFadeRemaining = 0;

    shapeBuffer (dryDelayRing, numCh, capacity + std::max (latencySamples, 1) + 8);
    shapeBuffer (delayedDry, numCh, capacity);
    shapeBuffer (inputCopy, numCh, capacity);
    shapeBuffer (fadeScratch, numCh, capacity);

    dryDelayRing.clear();
    dryWriteIndex = 0;
    heat.store (0.0f, std::memory_order_relaxed);
    startAtCurrentValues = true;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrazierProcessor();
}
