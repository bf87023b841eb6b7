#pragma once

#include "kiln/ArtSource.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// Fixture art for the kit's tests: a resource table made in the test from
// solid-colour PNGs and small JSON documents. Each fixture has its own name list
// (the shared art store is keyed by it) and keeps its bytes for the whole run,
// as an embedded table would.
namespace kiln_testing
{
    juce::MemoryBlock solidPng (int width, int height, juce::Colour colour);

    // Frames side by side, each frameWidth wide and solid in its colour.
    juce::MemoryBlock stripPng (int frameWidth, int height, const std::vector<juce::Colour>& colours);

    class FixtureArt
    {
    public:
        FixtureArt();

        // Adds one resource under the id; entries keep the order in which they are added.
        FixtureArt& png (const std::string& id, int width, int height, juce::Colour colour);
        FixtureArt& strip (const std::string& id, int frameWidth, int height, const std::vector<juce::Colour>& colours);
        FixtureArt& json (const std::string& id, const std::string& text);
        FixtureArt& bytes (const std::string& id, const juce::MemoryBlock& data);

        // Lists the id but has the lookup return nothing for it.
        FixtureArt& absent (const std::string& id);

        // The table as the kit sees it; freezes the list of ids.
        kiln::ArtSource source();

        // How often the kit has asked the lookup for an id.
        int fetches (const std::string& id) const;

    private:
        int slot;
    };

    // The standard look of a fixture's images at each density, so tests can tell
    // which density was drawn.
    inline const juce::Colour densityColours[4] { juce::Colours::black, juce::Colour (0xffff0000u),
                                                  juce::Colour (0xff00ff00u), juce::Colour (0xff0000ffu) };

    // Whether two colours match within a tolerance per channel (alpha included).
    inline bool sameColour (juce::Colour a, juce::Colour b, int tolerance = 3)
    {
        const auto close = [tolerance] (int x, int y) { return std::abs (x - y) <= tolerance; };
        return close (a.getRed(), b.getRed()) && close (a.getGreen(), b.getGreen())
               && close (a.getBlue(), b.getBlue()) && close (a.getAlpha(), b.getAlpha());
    }

    // Replaces the kit's browser launch for the lifetime of the object.
    class RecordingLauncher
    {
    public:
        RecordingLauncher();
        ~RecordingLauncher();

        juce::StringArray urls;

    private:
        std::function<void (const juce::String&)> previous;
    };

    // Pumps the message loop until the condition holds or the attempts run out.
    bool pumpUntil (const std::function<bool()>& condition, int attempts = 200);
}
