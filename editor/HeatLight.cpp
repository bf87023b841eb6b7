#include "editor/HeatLight.h"

#include "editor/FaceSignals.h"
#include "processor/BrazierProcessor.h"

HeatLight::HeatLight (BrazierProcessor& processor)
    : processorRef (processor)
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
    startTimerHz (30);
}

HeatLight::~HeatLight()
{
    stopTimer();
}

void HeatLight::setArt (const kiln::ArtBundle* newBundle)
{
    bundle = newBundle;
    repaint();
}

void HeatLight::timerCallback()
{
    if (! isVisible())
        return;

    const float d = publishedValue (processorRef.heat) - value;
    if (std::abs (d) > 0.001f)
    {
        value += 0.35f * d;
        repaint();
    }
}

void HeatLight::paint (juce::Graphics& g)
{
    const auto local = getLocalBounds().toFloat();
    const juce::Rectangle<float> r (local.getX() + 1.0f, local.getY() + 1.0f, juce::jmax (local.getWidth() - 2.0f, 0.0f),
                                    juce::jmax (local.getHeight() - 2.0f, 0.0f));

    if (bundle != nullptr)
    {
        if (const auto* light = bundle->find ("light"); kiln::holdsArt (light))
        {
            const int frames = juce::jmax (2, bundle->json.frameCount ("light", 8));
            const int index = juce::jlimit (0, frames - 1, juce::roundToInt ((float) (frames - 1) * value));
            if (light->drawFrame (g, r, bundle->imageScale (g), index, frames))
                return;
        }
    }

    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillEllipse (r);

    const float inset = 0.18f * r.getWidth();
    const juce::Rectangle<float> core (r.getX() + inset, r.getY() + inset,
                                       juce::jmax (0.0f, r.getWidth() - 2.0f * inset),
                                       juce::jmax (0.0f, r.getHeight() - 2.0f * inset));
    g.setColour (juce::Colour::fromFloatRGBA (1.0f, 0.45f + 0.25f * (1.0f - value), 0.2f, 0.15f + 0.85f * value));
    g.fillEllipse (core);
}
