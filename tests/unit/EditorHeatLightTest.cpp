// The fallback face's heat lamp (easing, drawing) and the face's readers of the
// processor's published values (the sanitiser, the level in dB, wobble).

#include "editor/BrazierEditor.h"
#include "editor/FaceSignals.h"
#include "editor/HeatLight.h"
#include "processor/BrazierProcessor.h"
#include "support/KilnControlFixture.h"
#include "support/KilnFixtureArt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using kiln_testing::FixtureArt;
using kiln_testing::sameColour;
using kiln_testing::snapshot;

namespace
{
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    struct Lamp
    {
        Lamp()
        {
            light.setBounds (0, 0, 50, 50);
            light.setVisible (true);
        }

        void ticks (int n)
        {
            for (int i = 0; i < n; ++i)
                light.timerCallback();
        }

        BrazierProcessor processor;
        HeatLight light { processor };
    };

    struct Bundle
    {
        explicit Bundle (FixtureArt& art) : store (art.source()), bundle (store) {}
        kiln::ArtStore store;
        kiln::ArtBundle bundle;
    };
}

TEST (HeatLight, EasesTowardTheHeatByThirtyFivePercentATick)
{
    Lamp lamp;
    lamp.processor.heat.store (1.0f);

    float previous = 0.0f;
    int lastChange = 0;
    for (int n = 1; n <= 30; ++n)
    {
        lamp.ticks (1);
        if (n <= 17)
        {
            EXPECT_NEAR (lamp.light.getValue(), 1.0 - std::pow (0.65, n), 1.0e-5) << "tick " << n;
        }
        if (lamp.light.getValue() != previous)
            lastChange = n;
        previous = lamp.light.getValue();
    }
    EXPECT_EQ (lastChange, 17);                 // then the difference is below 0.001
    EXPECT_LT (lamp.light.getValue(), 1.0f);
    EXPECT_GT (lamp.light.getValue(), 0.999f);

    lamp.processor.heat.store (0.0f);
    lamp.ticks (1);
    EXPECT_NEAR (lamp.light.getValue(), 0.65f * previous, 1.0e-6f);
}

TEST (HeatLight, HiddenLampDoesNotMove)
{
    Lamp lamp;
    lamp.light.setVisible (false);
    lamp.processor.heat.store (1.0f);
    lamp.ticks (5);
    EXPECT_EQ (lamp.light.getValue(), 0.0f);
}

TEST (HeatLight, NonFiniteHeatReadsAsZeroAndTheLampRecovers)
{
    for (float bad : { notANumber, inf, -inf })
    {
        SCOPED_TRACE (bad);
        Lamp lamp;
        lamp.processor.heat.store (1.0f);
        lamp.ticks (1);
        lamp.processor.heat.store (bad);
        lamp.ticks (1);
        EXPECT_NEAR (lamp.light.getValue(), 0.35f * 0.65f, 1.0e-6f);   // eased toward 0

        lamp.processor.heat.store (1.0f);
        lamp.ticks (1);
        EXPECT_TRUE (std::isfinite (lamp.light.getValue()));
        EXPECT_NEAR (lamp.light.getValue(), 0.2275f + 0.35f * (1.0f - 0.2275f), 1.0e-6f);
    }
}

TEST (HeatLight, WithoutArtDrawsTwoEllipsesThatRedden)
{
    // 50 x 50 lamp: r = (1, 1, 48, 48); the core is inset by 0.18 * 48 on every side.
    struct Case
    {
        int ticks;
        juce::Colour centre;   // the core over the faint black disc, on a clear canvas
    };
    const Case cases[] = {
        { 0, juce::Colour (85, 60, 17).withAlpha ((juce::uint8) 114) },   // (1, 0.7, 0.2) at 0.15 over black at 0.35
        { 40, juce::Colour (255, 115, 51) },                               // value ~1: opaque (1, 0.45, 0.2)
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ticks);
        Lamp lamp;
        lamp.processor.heat.store (1.0f);
        lamp.ticks (c.ticks);
        const auto image = snapshot (lamp.light);
        EXPECT_TRUE (sameColour (image.getPixelAt (25, 25), c.centre, 3));
        EXPECT_TRUE (sameColour (image.getPixelAt (25, 4), juce::Colours::black.withAlpha (0.35f), 3));   // ring
        EXPECT_TRUE (image.getPixelAt (2, 2).isTransparent());                                             // corner
    }

    Lamp tiny;
    tiny.light.setBounds (0, 0, 2, 2);
    const auto image = snapshot (tiny.light);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_TRUE (image.getPixelAt (x, y).isTransparent());
}

TEST (HeatLight, LightArtShowsTheFrameOfTheValue)
{
    const std::vector<juce::Colour> colours { juce::Colour (0xffff0000u), juce::Colour (0xff00ff00u),
                                              juce::Colour (0xff0000ffu), juce::Colour (0xffffff00u),
                                              juce::Colour (0xff00ffffu), juce::Colour (0xffff00ffu),
                                              juce::Colour (0xff808080u), juce::Colour (0xffffffffu) };
    struct Case
    {
        int entry;     // "frames.light" in the art document; 0 = no entry (8 frames)
        int frames;    // frames in the strip the lamp should use
        float heat;
        int ticks;     // from 0 toward heat: 1 - 0.65^n of it
        int shown;     // frame index = round ((frames - 1) * value)
    };
    const Case cases[] = {
        { 1, 2, 1.0f, 1, 0 },    // a count below 2 counts as 2: 0.35 -> 0
        { 1, 2, 1.0f, 2, 1 },    // 0.5775 -> 1
        { 3, 3, 1.0f, 1, 1 },    // round (0.7) = 1
        { 3, 3, 0.2f, 1, 0 },    // round (0.14) = 0
        { 3, 3, 1.0f, 9, 2 },
        { 0, 8, 1.0f, 1, 2 },    // round (7 * 0.35) = 2
        { 0, 8, 1.0f, 30, 7 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("entry " + juce::String (c.entry) + ", " + juce::String (c.ticks) + " ticks");
        FixtureArt art;
        art.strip ("light1x_png", 4, 4, { colours.begin(), colours.begin() + c.frames });
        if (c.entry > 0)
            art.json ("art_json", "{ \"frames\": { \"light\": " + std::to_string (c.entry) + " } }");
        Bundle bundle (art);

        Lamp lamp;
        lamp.light.setArt (&bundle.bundle);
        lamp.processor.heat.store (c.heat);
        lamp.ticks (c.ticks);
        const auto image = snapshot (lamp.light);
        EXPECT_TRUE (sameColour (image.getPixelAt (25, 25), colours[(size_t) c.shown]));
    }
}

TEST (HeatLight, EmbeddedArtHasNoLightSoTheLampDrawsEllipses)
{
    kiln::ArtStore store (BrazierEditor::embeddedArt());
    kiln::ArtBundle bundle (store);
    ASSERT_EQ (bundle.find ("light"), nullptr);

    Lamp lamp;
    lamp.light.setArt (&bundle);
    lamp.processor.heat.store (1.0f);
    lamp.ticks (40);
    EXPECT_TRUE (sameColour (snapshot (lamp.light).getPixelAt (25, 25), juce::Colour (255, 115, 51)));
}

//==============================================================================
TEST (FaceSignals, EveryPublishedFloatIsReadFinite)
{
    struct Case
    {
        float stored, read, levelDb;   // levelDb of the read value as a peak
    };
    const Case cases[] = {
        { notANumber, 0.0f, -100.0f },
        { inf, 0.0f, -100.0f },
        { -inf, 0.0f, -100.0f },
        { 0.0f, 0.0f, -100.0f },
        { -0.5f, -0.5f, -100.0f },
        { 1.0e-7f, 1.0e-7f, -100.0f },   // -140 dB: the floor
        { 0.5f, 0.5f, -6.0206f },
        { 1.0f, 1.0f, 0.0f },
        { 4.0f, 4.0f, 12.0412f },
    };

    std::atomic<float> cell;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        cell.store (c.stored);
        EXPECT_EQ (publishedValue (cell), c.read);
        EXPECT_NEAR (peakLevelDb (publishedValue (cell)), c.levelDb, 1.0e-3f);
    }

    EXPECT_EQ (peakLevelDb (notANumber), silenceDb);
    EXPECT_EQ (peakLevelDb (inf), silenceDb);
}

TEST (FaceSignals, WobbleIsThreeSinesWithinOne)
{
    EXPECT_EQ (wobble (0.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_NEAR (wobble (1.0f, 2.0f, 3.0f), 0.4671923f, 1.0e-5f);     // golden: the formula in double
    EXPECT_NEAR (wobble (0.25f, 9.1f, 7.0f), -0.9120152f, 1.0e-5f);

    float low = 1.0f, high = -1.0f;
    for (int i = 0; i < 20000; ++i)
    {
        const float w = wobble ((float) i * 0.01f, (float) (i % 13), 9.0f);
        low = juce::jmin (low, w);
        high = juce::jmax (high, w);
    }
    EXPECT_GE (low, -1.0f);
    EXPECT_LE (high, 1.0f);
    EXPECT_LT (low, -0.8f);   // it uses most of its range
    EXPECT_GT (high, 0.8f);
}
