#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// One framework initialiser for the whole run: parameters, value trees and any
// component need the message manager; no display is required.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
