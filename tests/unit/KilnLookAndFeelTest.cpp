#include "kiln/LookAndFeel.h"
#include "kiln/Palette.h"
#include "support/KilnFixtureArt.h"

#include <gtest/gtest.h>

using kiln_testing::densityColours;
using kiln_testing::FixtureArt;
using kiln_testing::sameColour;

namespace
{
    const juce::Colour red (0xffff0000u), green (0xff00ff00u), blue (0xff0000ffu);

    // A rotary slider drawn by the look-and-feel alone, on a transparent canvas.
    juce::Image paintKnob (kiln::LookAndFeel& lookAndFeel, int width, int height, double value,
                           const juce::String& artName = {}, bool enabled = true)
    {
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.setLookAndFeel (&lookAndFeel);
        slider.setRange (0.0, 1.0);
        slider.setValue (value, juce::dontSendNotification);
        slider.setEnabled (enabled);
        if (artName.isNotEmpty())
            slider.getProperties().set (kiln::kilnKnobArt, artName);
        slider.setBounds (0, 0, width, height);
        auto image = slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f);
        slider.setLookAndFeel (nullptr);
        return image;
    }

    // A point on the vector knob's ring at an angle (radians clockwise from 12 o'clock).
    juce::Point<int> ringPoint (int size, float angle)
    {
        const float radius = (float) (size - 12) / 2.0f;
        const float arcRadius = radius - juce::jmax (3.0f, 0.14f * radius) / 2.0f;
        const float centre = (float) size / 2.0f;
        return { (int) (centre + arcRadius * std::sin (angle)), (int) (centre - arcRadius * std::cos (angle)) };
    }

    struct ArtFixture
    {
        explicit ArtFixture (FixtureArt& art) : store (art.source()), bundle (store)
        {
            lookAndFeel.bundle = &bundle;
        }

        kiln::ArtStore store;
        kiln::ArtBundle bundle;
        kiln::LookAndFeel lookAndFeel;
    };
}

TEST (KilnLookAndFeel, SetsTheFrameworkColoursFromThePalette)
{
    kiln::LookAndFeel lookAndFeel;
    const std::pair<int, juce::Colour> cases[] = {
        { juce::ResizableWindow::backgroundColourId, kiln::palette::background },
        { juce::Slider::rotarySliderFillColourId, kiln::palette::accent },
        { juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack },
        { juce::TextButton::buttonColourId, kiln::palette::surface },
        { juce::TextButton::textColourOnId, kiln::palette::background },
        { juce::ComboBox::outlineColourId, kiln::palette::outline },
        { juce::PopupMenu::highlightedBackgroundColourId, kiln::palette::accent },
    };
    for (const auto& [id, colour] : cases)
        EXPECT_EQ (lookAndFeel.findColour (id), colour) << std::hex << id;

    EXPECT_EQ (kiln::palette::background.getARGB(), 0xff1f1d1bu);
    EXPECT_EQ (kiln::palette::lampAmber.getARGB(), 0xffffc857u);
}

TEST (KilnLookAndFeel, VectorKnobWithoutArt)
{
    kiln::LookAndFeel lookAndFeel;   // no bundle: vector drawing only
    const auto pi = juce::MathConstants<float>::pi;

    // Default rotary range 1.2 pi .. 2.8 pi; at the middle value the pointer is straight up.
    const auto image = paintKnob (lookAndFeel, 100, 100, 0.5);
    EXPECT_TRUE (sameColour (image.getPixelAt (50, 50), kiln::palette::surface)) << "body";
    EXPECT_TRUE (sameColour (image.getPixelAt (50, 30), kiln::palette::text)) << "pointer";
    const auto valueSide = ringPoint (100, 1.5f * pi);
    const auto trackSide = ringPoint (100, 2.5f * pi);
    EXPECT_TRUE (sameColour (image.getPixelAt (valueSide.x, valueSide.y), kiln::palette::accent)) << "value arc";
    EXPECT_TRUE (sameColour (image.getPixelAt (trackSide.x, trackSide.y), kiln::palette::accentDeep)) << "track";

    const auto atZero = paintKnob (lookAndFeel, 100, 100, 0.0);
    EXPECT_TRUE (sameColour (atZero.getPixelAt (valueSide.x, valueSide.y), kiln::palette::accentDeep))
        << "no value arc at zero";

    const auto disabled = paintKnob (lookAndFeel, 100, 100, 0.5, {}, false);
    EXPECT_TRUE (sameColour (disabled.getPixelAt (valueSide.x, valueSide.y), kiln::palette::textDim));
    EXPECT_TRUE (sameColour (disabled.getPixelAt (trackSide.x, trackSide.y), kiln::palette::outline));
}

TEST (KilnLookAndFeel, SmallVectorKnobsDrawNoBodyOrPointer)
{
    kiln::LookAndFeel lookAndFeel;
    // Up to about 23 pixels the body radius would be negative; at 12 or less there is no ring either.
    for (int size : { 4, 12, 16, 20, 23 })
    {
        const auto image = paintKnob (lookAndFeel, size, size, 0.5);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                ASSERT_FALSE (sameColour (pixel, kiln::palette::surface, 8)) << size << " px at " << x << "," << y;
                ASSERT_FALSE (sameColour (pixel, kiln::palette::text, 8)) << size << " px at " << x << "," << y;
            }
    }

    // Just above the limit the body is there.
    const auto image = paintKnob (lookAndFeel, 30, 30, 0.5);
    EXPECT_TRUE (sameColour (image.getPixelAt (15, 13), kiln::palette::surface, 8));
}

TEST (KilnLookAndFeel, FilmstripKnobPicksTheFrameForTheValue)
{
    FixtureArt art;
    art.strip ("knob1x_png", 10, 10, { red, green, blue })
       .json ("art_json", R"({"frames": {"knob": 3}})");
    ArtFixture fixture (art);

    const std::pair<double, juce::Colour> cases[] = { { 0.0, red }, { 0.5, green }, { 1.0, blue }, { 0.2, red } };
    for (const auto& [value, colour] : cases)
    {
        const auto image = paintKnob (fixture.lookAndFeel, 60, 40, value);
        EXPECT_TRUE (sameColour (image.getPixelAt (30, 20), colour)) << value;
        // The frame is stretched to the slider reduced by 6 on each side.
        EXPECT_TRUE (sameColour (image.getPixelAt (8, 8), colour)) << value;
        EXPECT_TRUE (image.getPixelAt (3, 3).isTransparent()) << value;
    }

    const auto disabled = paintKnob (fixture.lookAndFeel, 60, 40, 0.0, {}, false);
    EXPECT_TRUE (sameColour (disabled.getPixelAt (30, 20), red.interpolatedWith (kiln::palette::background, 0.55f), 4));
}

TEST (KilnLookAndFeel, SingleImageKnobIsRotatedAndSizedToTheDiameter)
{
    FixtureArt art;
    art.png ("pointer1x_png", 40, 10, red)
       .json ("art_json", R"({"frames": {"pointer": 1}})");
    ArtFixture fixture (art);

    // Slider 112 x 60: the knob square is 48 wide, centred at (56, 30), so the bar
    // becomes 48 x 12. The default range runs from 1.2 pi to 2.8 pi.
    const auto level = paintKnob (fixture.lookAndFeel, 112, 60, 0.5, "pointer");        // 2 pi: lying
    EXPECT_TRUE (sameColour (level.getPixelAt (56, 30), red));
    EXPECT_TRUE (sameColour (level.getPixelAt (34, 30), red));
    EXPECT_TRUE (level.getPixelAt (29, 30).isTransparent());
    EXPECT_TRUE (level.getPixelAt (56, 12).isTransparent());

    const auto upright = paintKnob (fixture.lookAndFeel, 112, 60, 0.8125, "pointer");   // 2.5 pi: standing
    EXPECT_TRUE (sameColour (upright.getPixelAt (56, 30), red));
    EXPECT_TRUE (sameColour (upright.getPixelAt (56, 10), red));
    EXPECT_TRUE (upright.getPixelAt (34, 30).isTransparent());
}

TEST (KilnLookAndFeel, KnobArtNameWithoutArtFallsBackToVectors)
{
    FixtureArt art;
    art.png ("knob1x_png", 10, 10, red);
    ArtFixture fixture (art);

    EXPECT_TRUE (sameColour (paintKnob (fixture.lookAndFeel, 100, 100, 0.5).getPixelAt (50, 50), red));
    EXPECT_TRUE (sameColour (paintKnob (fixture.lookAndFeel, 100, 100, 0.5, "blend").getPixelAt (50, 50),
                             kiln::palette::surface));
}

namespace
{
    juce::Colour buttonBackground (kiln::LookAndFeel& lookAndFeel, bool on, bool highlighted, bool down)
    {
        juce::TextButton button ("b");
        button.setBounds (0, 0, 40, 20);
        button.setToggleState (on, juce::dontSendNotification);
        juce::Image canvas (juce::Image::ARGB, 40, 20, true);
        juce::Graphics g (canvas);
        lookAndFeel.drawButtonBackground (g, button, juce::Colours::hotpink, highlighted, down);
        return canvas.getPixelAt (20, 10);
    }
}

TEST (KilnLookAndFeel, ButtonBackgroundFramesFollowTheButtonState)
{
    struct Case
    {
        bool on, highlighted, down;
        juce::Colour threeFrames, oneFrame;
    };
    // Frames: 0 off, 1 on or pressed, 2 hovered while off.
    const Case cases[] = {
        { false, false, false, red, red },  { false, true, false, blue, red },
        { true, false, false, green, red }, { true, true, false, green, red },
        { false, false, true, green, red }, { false, true, true, green, red },
    };

    FixtureArt threeFrames, oneFrame, noEntry;
    threeFrames.strip ("button1x_png", 10, 10, { red, green, blue }).json ("art_json", R"({"frames":{"button":3}})");
    oneFrame.strip ("button1x_png", 10, 10, { red, green, blue }).json ("art_json", R"({"frames":{"button":0}})");
    noEntry.strip ("button1x_png", 10, 10, { red, green });
    ArtFixture three (threeFrames), one (oneFrame), two (noEntry);

    for (const auto& c : cases)
    {
        EXPECT_TRUE (sameColour (buttonBackground (three.lookAndFeel, c.on, c.highlighted, c.down), c.threeFrames))
            << c.on << c.highlighted << c.down;
        // One frame: the whole strip is that frame, and its middle is green.
        EXPECT_TRUE (sameColour (buttonBackground (one.lookAndFeel, c.on, c.highlighted, c.down), green));
        EXPECT_TRUE (sameColour (buttonBackground (two.lookAndFeel, c.on, c.highlighted, c.down),
                                 c.on || c.down ? green : red));
    }
}

TEST (KilnLookAndFeel, VectorButtonBackgroundUsesThePalette)
{
    kiln::LookAndFeel lookAndFeel;
    EXPECT_TRUE (sameColour (buttonBackground (lookAndFeel, false, false, false), kiln::palette::surface));
    EXPECT_TRUE (sameColour (buttonBackground (lookAndFeel, true, false, false), kiln::palette::accent));
    EXPECT_TRUE (sameColour (buttonBackground (lookAndFeel, true, false, true), kiln::palette::accent.darker (0.2f)));
    EXPECT_TRUE (sameColour (buttonBackground (lookAndFeel, false, true, false),
                             kiln::palette::surface.brighter (0.08f)));
}

TEST (KilnLookAndFeel, ToggleButtonArtOrVectorFace)
{
    FixtureArt art;
    art.strip ("toggle1x_png", 10, 10, { red, green }).png ("panel1x_png", 2, 2, blue);
    ArtFixture fixture (art);
    kiln::LookAndFeel plain;

    for (bool on : { false, true })
    {
        juce::ToggleButton button ("");
        button.setBounds (0, 0, 60, 30);
        button.setToggleState (on, juce::dontSendNotification);

        juce::Image drawn (juce::Image::ARGB, 60, 30, true), vector (juce::Image::ARGB, 60, 30, true);
        {
            juce::Graphics g (drawn);
            fixture.lookAndFeel.drawToggleButton (g, button, false, false);
        }
        {
            juce::Graphics g (vector);
            plain.drawToggleButton (g, button, false, false);
        }
        EXPECT_TRUE (sameColour (drawn.getPixelAt (30, 15), on ? green : red));
        EXPECT_TRUE (sameColour (vector.getPixelAt (30, 15), on ? kiln::palette::accent : kiln::palette::surface));
    }
}

TEST (KilnLookAndFeel, SliderTextBoxUsesTheKitFont)
{
    kiln::LookAndFeel lookAndFeel;
    juce::Slider slider;
    std::unique_ptr<juce::Label> label (lookAndFeel.createSliderTextBox (slider));
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 14.0f);
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (lookAndFeel.getLabelFont (*label), label->getFont());
}
