/*
 * Tests the display-only controls ValueWindow, Lamp, Lane and DevReadout. The tests cover their
 * titles and descriptions, whether they take mouse clicks, how states, values and markers are
 * stored and clamped, and what they paint with and without art. Each drawing test sizes a
 * component, snapshots it and samples pixels chosen from its geometry, then compares them with
 * palette colours or solid fixture-art colours. isStaticText checks that a control exposes a
 * static-text accessibility role with no value or text interface.
 */
#include "kiln/DevReadout.h"
#include "kiln/Lamp.h"
#include "kiln/Lane.h"
#include "kiln/Palette.h"
#include "kiln/ValueWindow.h"
#include "support/KilnControlFixture.h"
#include "support/KilnFixtureArt.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

using kiln_testing::FixtureArt;
using kiln_testing::sameColour;
using kiln_testing::snapshot;

namespace
{
    const juce::Colour red (0xffff0000u), green (0xff00ff00u), blue (0xff0000ffu), yellow (0xffffff00u);
    // The plain box of the value window and the lane. A function: the palette is
    // another translation unit's static data, not ready during this one's.
    juce::Colour boxColour() { return kiln::palette::background.darker (0.4f); }
    // Non-finite inputs, used to check that Lane stores 0 for them.
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();

    // A store and bundle over fixture art, for controls that take a bundle.
    struct Art
    {
        explicit Art (FixtureArt& art) : store (art.source()), bundle (store) {}
        kiln::ArtStore store;
        kiln::ArtBundle bundle;
    };

    // Whether the component takes clicks itself, and whether its children may.
    std::pair<bool, bool> interceptions (juce::Component& c)
    {
        bool self = false, children = false;
        // Both flags are filled by reference.
        c.getInterceptsMouseClicks (self, children);
        return { self, children };
    }

    // The handler is taken by value, so it is destroyed when the check returns.
    bool isStaticText (juce::Component& component, std::unique_ptr<juce::AccessibilityHandler> handler)
    {
        return handler != nullptr && &handler->getComponent() == &component
               && handler->getRole() == juce::AccessibilityRole::staticText && handler->getValueInterface() == nullptr
               && handler->getTextInterface() == nullptr;
    }
}

//==============================================================================
TEST (KilnControlsValueWindow, TextAndDescription)
{
    kiln::ValueWindow window ("Drive");
    EXPECT_EQ (window.getText(), "");

    // With an empty spoken form, the description uses the text itself.
    window.setText ("3.2", {});
    EXPECT_EQ (window.getText(), "3.2");
    EXPECT_EQ (window.getDescription(), "Drive: 3.2");

    // A spoken form replaces the text in the description only.
    window.setText ("3.2", "three point two");
    EXPECT_EQ (window.getText(), "3.2");
    EXPECT_EQ (window.getDescription(), "Drive: three point two");

    EXPECT_FALSE (window.isDimmed());
    window.setDimmed (true);
    EXPECT_TRUE (window.isDimmed());

    EXPECT_TRUE (isStaticText (window, window.createAccessibilityHandler()));
}

TEST (KilnControlsValueWindow, BoxBezelOrNothingBehindTheText)
{
    FixtureArt bezelArt, panelArt;
    // The bezel bundle also holds panel art; the case below expects the bezel to win. The
    // panel-only bundle expects nothing drawn behind the text.
    bezelArt.png ("bezel1x_png", 8, 8, green).png ("panel1x_png", 4, 4, blue);
    panelArt.png ("panel1x_png", 4, 4, blue);
    Art bezel (bezelArt), panel (panelArt);

    struct Case { const kiln::ArtBundle* bundle; juce::Colour behind; const char* what; };
    const Case cases[] = {
        { nullptr, boxColour(), "no bundle: the dark box" },
        { &bezel.bundle, green, "bezel art stretched to the window" },
        { &panel.bundle, juce::Colours::transparentBlack, "panel art without bezel: nothing" },
    };

    for (const auto& c : cases)
        for (const char* text : { "", "5.0" })
        {
            kiln::ValueWindow window ("Value");
            window.bundle = c.bundle;
            window.setBounds (0, 0, 62, 24);
            window.setText (text);
            // Left of the text band, inside the outline.
            EXPECT_TRUE (sameColour (snapshot (window).getPixelAt (2, 12), c.behind)) << c.what << ", '" << text << "'";
        }
}

//==============================================================================
TEST (KilnControlsLamp, StateAndDescription)
{
    kiln::Lamp lamp ("Power");
    EXPECT_EQ (lamp.getTitle(), "Power");
    EXPECT_EQ (lamp.getDescription(), "Power: off");
    // The lamp takes no clicks itself and lets none through to children.
    EXPECT_EQ (interceptions (lamp), std::make_pair (false, false));

    lamp.setState (1, {});
    EXPECT_EQ (lamp.getState(), 1);
    // An empty text leaves the description at "off" even though the state is now 1.
    EXPECT_EQ (lamp.getDescription(), "Power: off");

    lamp.setState (2, "hot");
    EXPECT_EQ (lamp.getState(), 2);
    EXPECT_EQ (lamp.getDescription(), "Power: hot");

    EXPECT_TRUE (isStaticText (lamp, lamp.createAccessibilityHandler()));
}

TEST (KilnControlsLamp, VectorDiscHaloAndRing)
{
    // 40 x 20: a disc of 15.2 pixels centred at (20, 10), a halo of 20.8 when lit.
    struct Case { int state; juce::Colour colour; };
    // States 0, 1 and 2 have their own colours; any other state, such as 7 or -1, is drawn in
    // accent.
    const Case cases[] = { { 0, kiln::palette::outline }, { 1, kiln::palette::lampAmber },
                           { 2, kiln::palette::lampGreen }, { 7, kiln::palette::accent },
                           { -1, kiln::palette::accent } };

    for (const auto& c : cases)
    {
        kiln::Lamp lamp ("Power");
        lamp.setBounds (0, 0, 40, 20);
        lamp.setState (c.state, {});
        const auto image = snapshot (lamp);

        EXPECT_TRUE (sameColour (image.getPixelAt (20, 10), c.colour)) << c.state;
        // Between the ring (radius 7.6 + 0.6) and the halo's edge (10.4).
        const auto halo = image.getPixelAt (29, 10);
        // An unlit lamp draws no halo at all.
        if (c.state == 0)
        {
            EXPECT_EQ (halo.getAlpha(), 0) << c.state;
        }
        else
        {
            // The halo is the state colour at quarter alpha. A tolerance of 6 allows for blending.
            EXPECT_TRUE (sameColour (halo, c.colour.withAlpha (0.25f), 6)) << c.state;
        }
        // Far outside the halo.
        EXPECT_EQ (image.getPixelAt (2, 10).getAlpha(), 0) << c.state;
    }
}

TEST (KilnControlsLamp, FilmstripFramePerState)
{
    FixtureArt threeFrames, fourFrames;
    // One frame count sits in common_json and the other in art_json, so both sources must be read.
    threeFrames.strip ("lamp1x_png", 10, 10, { red, green, blue })
        .json ("common_json", R"({"frames": {"lamp": 3}})");
    fourFrames.strip ("lamp1x_png", 10, 10, { red, green, blue, yellow })
        .json ("art_json", R"({"frames": {"lamp": 4}})");
    Art three (threeFrames), four (fourFrames);

    struct Case { const kiln::ArtBundle* bundle; int state; juce::Colour colour; };
    // Out-of-range states take the last frame: with three frames, 5 and -1 both give blue; with
    // four, 5 gives yellow.
    const Case cases[] = {
        { &three.bundle, 0, red }, { &three.bundle, 1, green }, { &three.bundle, 2, blue },
        { &three.bundle, 5, blue }, { &three.bundle, -1, blue },
        { &four.bundle, 2, blue }, { &four.bundle, 5, yellow },
    };

    for (const auto& c : cases)
    {
        kiln::Lamp lamp ("Power");
        lamp.setBounds (0, 0, 20, 20);
        lamp.setArt (c.bundle);
        lamp.setState (c.state, {});
        EXPECT_TRUE (sameColour (snapshot (lamp).getPixelAt (3, 3), c.colour)) << c.state;
    }
}

//==============================================================================
TEST (KilnControlsLane, ValuesClampAndSmallChangesWithoutTextAreIgnored)
{
    kiln::Lane lane ("Meter");
    EXPECT_EQ (lane.getTitle(), "Meter");
    EXPECT_EQ (lane.getDescription(), "");
    // The lane takes clicks itself but none reach its children.
    EXPECT_EQ (interceptions (lane), std::make_pair (true, false));
    EXPECT_EQ (lane.getFill(), kiln::palette::accent);
    EXPECT_FALSE (lane.isBipolar());

    lane.setValue (0.5f, {});
    // A change of 0.0011 with no text is dropped, keeping the value 0.5 and the empty description;
    // the same change with text on the next call is stored.
    lane.setValue (0.5011f, {});
    EXPECT_FLOAT_EQ (lane.getValue(), 0.5f);
    EXPECT_EQ (lane.getDescription(), "");

    lane.setValue (0.5011f, "50 %");
    EXPECT_FLOAT_EQ (lane.getValue(), 0.5011f);
    EXPECT_EQ (lane.getDescription(), "Meter: 50 %");

    struct Case { float in, stored; };
    // Values clamp to 0..1, and NaN and both infinities store 0. Ordinary values sit between the
    // non-finite ones, so each non-finite input is a real change from the stored value rather than
    // a small one that would be dropped.
    for (const auto& c : { Case { 1.7f, 1.0f }, Case { -3.0f, 0.0f }, Case { 0.25f, 0.25f }, Case { notANumber, 0.0f },
                           Case { 0.75f, 0.75f }, Case { infinity, 0.0f }, Case { 0.6f, 0.6f }, Case { -infinity, 0.0f } })
    {
        lane.setValue (c.in, {});
        EXPECT_EQ (lane.getValue(), c.stored) << c.in;
    }

    EXPECT_TRUE (isStaticText (lane, lane.createAccessibilityHandler()));
}

TEST (KilnControlsLane, Markers)
{
    kiln::Lane lane ("Meter");
    struct Case { int index; float position, stored; };
    // Marker positions clamp the same way as values: 1.5 becomes 1, and NaN and -infinity become
    // 0.
    for (const auto& c : { Case { 0, 0.5f, 0.5f }, Case { 1, 1.5f, 1.0f }, Case { 2, notANumber, 0.0f }, Case { 3, -infinity, 0.0f } })
    {
        lane.setMarker (c.index, c.position, blue, "m");
        const auto& marker = lane.getMarker (c.index);
        EXPECT_TRUE (marker.shown) << c.index;
        EXPECT_EQ (marker.position, c.stored) << c.index;
        EXPECT_EQ (marker.colour, blue) << c.index;
        EXPECT_EQ (marker.label, "m") << c.index;
    }

    // Indices outside 0..3 change nothing.
    lane.setMarker (4, 0.9f, red, "x");
    lane.setMarker (-1, 0.9f, red, "x");
    for (int i = 0; i < kiln::Lane::numMarkers; ++i)
        EXPECT_EQ (lane.getMarker (i).colour, blue) << i;

    // Clearing resets every field, including the colour, to its default.
    lane.clearMarkers();
    for (int i = 0; i < kiln::Lane::numMarkers; ++i)
    {
        const auto& marker = lane.getMarker (i);
        EXPECT_FALSE (marker.shown);
        EXPECT_EQ (marker.position, 0.0f);
        EXPECT_EQ (marker.colour, juce::Colour());
        EXPECT_EQ (marker.label, "");
    }
}

TEST (KilnControlsLane, BarFromTheLeftOrTheCentre)
{
    // 100 x 10: the inner area runs from x 2.2 to 97.8 and y 2.2 to 7.8.
    struct Case { float value; bool bipolar; std::vector<int> filled, empty; };
    // Worked: the inner width is 97.8 - 2.2 = 95.6, so 0.75 reaches 2.2 + 71.7 = 73.9. A bipolar
    // bar grows from the centre, 50, to that point, and 0.25 gives 26.1 to 50. The sampled x
    // values sit clearly inside or outside each span.
    const Case cases[] = {
        { 0.75f, false, { 4, 70 }, { 76, 95 } },       // 2.2 .. 73.9
        { 0.75f, true, { 52, 72 }, { 47, 76 } },       // 50 .. 73.9
        { 0.25f, true, { 28, 47 }, { 24, 52 } },       // 26.1 .. 50
        { 0.0f, false, {}, { 4, 50 } },
    };

    for (const auto& c : cases)
    {
        kiln::Lane lane ("Meter");
        lane.setBounds (0, 0, 100, 10);
        lane.setBipolar (c.bipolar);
        lane.setValue (c.value, {});
        const auto image = snapshot (lane);
        for (const int x : c.filled)
            EXPECT_TRUE (sameColour (image.getPixelAt (x, 5), kiln::palette::accent)) << c.value << " at " << x;
        for (const int x : c.empty)
            EXPECT_TRUE (sameColour (image.getPixelAt (x, 5), boxColour())) << c.value << " at " << x;
    }
}

TEST (KilnControlsLane, FillMarkersAndTooSmallLanes)
{
    kiln::Lane lane ("Meter");
    lane.setBounds (0, 0, 100, 10);
    lane.setFill (green);
    // Value 1 fills the whole inner area, so the marker is checked against the green fill on both
    // sides.
    lane.setValue (1.0f, {});
    // A marker at the middle: a 2-pixel line over the full height, x 49 to 51.
    lane.setMarker (2, 0.5f, blue, {});

    auto image = snapshot (lane);
    EXPECT_TRUE (sameColour (image.getPixelAt (30, 5), green));
    // The marker covers rows 0 and 9, beyond the inner area's 2.2 to 7.8, so it runs past the
    // bar's edges.
    EXPECT_TRUE (sameColour (image.getPixelAt (49, 5), blue));
    EXPECT_TRUE (sameColour (image.getPixelAt (50, 0), blue));
    EXPECT_TRUE (sameColour (image.getPixelAt (50, 9), blue));
    EXPECT_TRUE (sameColour (image.getPixelAt (52, 5), green));

    // 4 pixels wide: the box only, no bar and no marker.
    lane.setBounds (0, 0, 4, 10);
    // Four pixels leave no room for the inner area (2.2 on each side), so only the box is drawn.
    image = snapshot (lane);
    EXPECT_TRUE (sameColour (image.getPixelAt (2, 5), boxColour()));
}

TEST (KilnControlsLane, BezelOrPanelArtBehindTheBar)
{
    FixtureArt bezelArt, panelArt;
    bezelArt.png ("bezel1x_png", 8, 8, yellow);
    panelArt.png ("panel1x_png", 4, 4, blue);
    Art bezel (bezelArt), panel (panelArt);

    struct Case { const kiln::ArtBundle* bundle; juce::Colour behind; };
    // At x 80, past the bar's end at 50, the lane shows the bezel, nothing for panel-only art, or
    // the dark box with no art. The bar at x 20 is accent in every case.
    for (const auto& c : { Case { &bezel.bundle, yellow }, Case { &panel.bundle, juce::Colours::transparentBlack },
                           Case { nullptr, boxColour() } })
    {
        kiln::Lane lane ("Meter");
        lane.setBounds (0, 0, 100, 10);
        lane.setArt (c.bundle);
        lane.setValue (0.5f, {});
        const auto image = snapshot (lane);
        EXPECT_TRUE (sameColour (image.getPixelAt (80, 5), c.behind));
        EXPECT_TRUE (sameColour (image.getPixelAt (20, 5), kiln::palette::accent));
    }
}

//==============================================================================
TEST (KilnControlsDevReadout, HiddenSilentAndClickThrough)
{
    kiln::DevReadout readout;
    // A fresh readout is hidden, not accessible and passes clicks through.
    EXPECT_FALSE (readout.isVisible());
    EXPECT_FALSE (readout.isAccessible());
    EXPECT_EQ (interceptions (readout), std::make_pair (false, false));
    EXPECT_EQ (readout.getText(), "");

    readout.setBounds (0, 0, 20, 10);
    readout.setVisible (true);
    const auto image = snapshot (readout);
    // Even when visible, an empty readout paints nothing at its centre.
    EXPECT_EQ (image.getPixelAt (10, 5).getAlpha(), 0);
}
