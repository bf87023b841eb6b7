/*
 * Sets up a hidden, click-through, inaccessible component whose paint draws nothing.
 */
#include "kiln/DevReadout.h"

namespace kiln
{
    DevReadout::DevReadout()
    {
        setInterceptsMouseClicks (false, false);
        setAccessible (false);
        setVisible (false);
    }

    void DevReadout::paint (juce::Graphics&)
    {
    }
}
