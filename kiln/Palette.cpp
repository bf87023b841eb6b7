/*
 * Defines the nine palette colours declared in the header as 32-bit ARGB constants, so every user
 * links to one shared set of values.
 */
#include "kiln/Palette.h"

// The kit's default colours (ARGB).
namespace kiln::palette
{
    const juce::Colour background { 0xff1f1d1bu };
    const juce::Colour surface    { 0xff2a2724u };
    const juce::Colour outline    { 0xff4a453fu };
    const juce::Colour text       { 0xfff2e9dcu };
    const juce::Colour textDim    { 0xff9a918au };
    const juce::Colour accent     { 0xffff7a3du };
    const juce::Colour accentDeep { 0xff8a4a2au };
    const juce::Colour lampGreen  { 0xff7ed07eu };
    const juce::Colour lampAmber  { 0xffffc857u };
}
