#include "PreampStage.h"

// Stand-in calibration: a flat makeup table (0 dB at every Drive step) until the
// pink-noise calibration lands. Leaves the stage reset, as the real one does.
void PreampStage::calibrate()
{
    std::fill (std::begin (makeupTable), std::end (makeupTable), 0.0f);
    reset();
}

// Stand-in: idle stages keep no input statistics yet.
void PreampStage::updateIdleModel (const juce::AudioBuffer<float>&, int, int) noexcept
{
    ++idleBlockCounter;
}
