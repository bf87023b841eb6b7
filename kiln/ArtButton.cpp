#include "kiln/ArtButton.h"

#include "kiln/Palette.h"

namespace kiln
{
    ArtButton::ArtButton (const juce::String& name) : juce::TextButton (name)
    {
        setTitle (name);
        setDescription (name);
    }

    void ArtButton::setWord (int index, int count)
    {
        wordIndex = index;
        wordCount = count;
        repaint();
    }

    void ArtButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
    {
        if (bundle == nullptr || ! holdsArt (bundle->button))
        {
            juce::TextButton::paintButton (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
            return;
        }

        const int frames = bundle->json.frameCount ("button", 2);
        const int frame = buttonFrame (frames, shouldDrawButtonAsDown || getToggleState(),
                                       shouldDrawButtonAsHighlighted);

        const auto r = getLocalBounds().toFloat();
        const float scale = bundle->imageScale (g);
        bundle->button->drawFrame (g, r, scale, frame, frames);

        if (drawWord (g, r, scale))
            return;

        const juce::Rectangle<float> textArea (r.getX() + 0.1f * r.getWidth(), r.getY() + 0.3f * r.getHeight(),
                                               juce::jmax (0.0f, 0.8f * r.getWidth()),
                                               juce::jmax (0.0f, 0.4f * r.getHeight()));
        drawGlyphText (g, *bundle, getButtonText(), textArea, juce::Justification::centred, scale,
                       getToggleState() ? palette::background : palette::text);
    }

    bool ArtButton::drawWord (juce::Graphics& g, juce::Rectangle<float> area, float scale)
    {
        if (wordIndex < 0 || wordCount <= 0)
            return false;

        auto* words = bundle->find ("words");
        return holdsArt (words) && words->drawFrame (g, area, scale, wordIndex, wordCount);
    }
}
