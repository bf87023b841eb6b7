#pragma once

#include "kiln/ArtBundle.h"

#include <juce_gui_basics/juce_gui_basics.h>

class BrazierProcessor;

// The fallback face's heat lamp: follows the processor's published heat (0..1)
// with a 30 Hz easing (a 0.35 step toward it per tick) and draws a frame of the
// "light" filmstrip, or two plain ellipses without that art.
//
// Message thread only. The timer runs from construction to destruction, but a
// tick does nothing while the lamp's own visible flag is off (always, in the art
// face). It takes no mouse clicks.
class HeatLight : public juce::Component,
                  public juce::Timer
{
public:
    explicit HeatLight (BrazierProcessor& processor);
    ~HeatLight() override;

    // Stores the editor's bundle (null: vector drawing only) and repaints.
    void setArt (const kiln::ArtBundle* newBundle);

    void paint (juce::Graphics& g) override;

    // The easing step; public so that tests can step the lamp without a clock.
    void timerCallback() override;

    // The displayed heat, 0..1.
    float getValue() const noexcept { return value; }

private:
    BrazierProcessor& processorRef;
    const kiln::ArtBundle* bundle = nullptr;
    float value = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeatLight)
};
