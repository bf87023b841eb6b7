#pragma once

#include "kiln/ArtBundle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kiln
{
    // A text button drawn from the kit's art: a frame of the "button" filmstrip
    // chosen by its state, then one cell of the "words" sheet or its text from the
    // glyph sheet. Without "button" art it draws through the look-and-feel.
    class ArtButton : public juce::TextButton
    {
    public:
        explicit ArtButton (const juce::String& name);
        ~ArtButton() override = default;

        // Draws cell index of count across the "words" sheet instead of the text;
        // a negative index or a count of 0 means none.
        void setWord (int index, int count);
        int getWordIndex() const noexcept { return wordIndex; }
        int getWordCount() const noexcept { return wordCount; }

        // The art to draw from, not owned; a button group sets it for its buttons.
        const ArtBundle* bundle = nullptr;

    protected:
        void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;

    private:
        bool drawWord (juce::Graphics& g, juce::Rectangle<float> area, float scale);

        int wordIndex = -1;
        int wordCount = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtButton)
    };
}
