#include "PreampStage.h"

// Stand-in kernels: the oversampled block passes through unshaped until the
// circuits' shaper pairs land.
void PreampStage::shapeRare (juce::dsp::AudioBlock<float>&, int) noexcept {}
void PreampStage::shapeMedium (juce::dsp::AudioBlock<float>&, int) noexcept {}
void PreampStage::shapeWell (juce::dsp::AudioBlock<float>&, int) noexcept {}
