#include "kiln/Knob.h"
#include "kiln/LookAndFeel.h"
#include "kiln/Palette.h"
#include "support/KilnControlFixture.h"
#include "support/KilnFixtureArt.h"

#include <gtest/gtest.h>

using kiln_testing::FixtureArt;
using kiln_testing::mouseEvent;
using kiln_testing::ParameterProcessor;
using kiln_testing::pumpUntil;
using kiln_testing::sameColour;
using kiln_testing::snapshot;

namespace
{
    const juce::Colour red (0xffff0000u), green (0xff00ff00u), blue (0xff0000ffu);

    // A knob on the float parameter ("Level", shown as "5.0 dB"), drawn by the kit's
    // look-and-feel with the fixture's art.
    struct KnobFixture
    {
        explicit KnobFixture (FixtureArt& art, const juce::String& artName = "knob")
            : store (art.source()), bundle (store)
        {
            lookAndFeel.bundle = &bundle;
            knob.setLookAndFeel (&lookAndFeel);
            knob.setBounds (0, 0, 100, 118);
            knob.setArt (&bundle, artName);
        }

        ~KnobFixture() { knob.setLookAndFeel (nullptr); }

        ParameterProcessor processor;
        kiln::ArtStore store;
        kiln::ArtBundle bundle;
        kiln::LookAndFeel lookAndFeel;
        kiln::Knob knob { processor.state, ParameterProcessor::floatId, "Level" };
    };

    // Knob art: the left half red, the right half blue, so that its turn shows.
    FixtureArt& halvedKnobArt()
    {
        static FixtureArt art = []
        {
            FixtureArt a;
            a.strip ("knob1x_png", 20, 40, { red, blue })
                .json ("common_json", R"({"knob": {"startDegrees": -90, "endDegrees": 90}})");
            return a;
        }();
        return art;
    }

    // A knob whose pointer test answers as the test says.
    struct HoverKnob : kiln::Knob
    {
        using kiln::Knob::Knob;
        bool isPointerOverKnob() const override { return pointerOver; }
        bool pointerOver = false;
    };
}

TEST (KilnControlsKnob, PlainModeWithoutArt)
{
    FixtureArt art;
    art.png ("knob1x_png", 10, 10, red);
    KnobFixture f (art, "missing");

    EXPECT_FALSE (f.knob.hasKnobArt());
    EXPECT_FALSE (f.knob.isReadoutActive());
    EXPECT_TRUE (f.knob.getLabel().isVisible());
    EXPECT_EQ (f.knob.getLabel().getBounds(), juce::Rectangle<int> (0, 0, 100, 18));
    EXPECT_EQ (f.knob.slider.getBounds(), juce::Rectangle<int> (0, 18, 100, 100));
    EXPECT_EQ (f.knob.getValueWindow().getBounds(), juce::Rectangle<int> (19, 78, 62, 24));
    EXPECT_EQ (f.knob.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_EQ (f.knob.slider.getTextBoxWidth(), 72);
    EXPECT_EQ (f.knob.slider.getTextBoxHeight(), 18);
    EXPECT_EQ (f.knob.slider.getProperties()[kiln::kilnKnobArt].toString(), "missing");
    EXPECT_EQ (f.knob.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (f.knob.slider.getTitle(), "Level");
    EXPECT_EQ (f.knob.slider.getDescription(), "Level");
    EXPECT_EQ (f.knob.getLabel().getText(), "Level");

    // Entering the knob shows no readout, and the look-and-feel draws the vector
    // knob: the body's surface colour at the rotary centre, not the red art.
    f.knob.mouseEnter (mouseEvent (f.knob, { 50, 60 }));
    EXPECT_FALSE (f.knob.getValueWindow().isVisible());

    const auto image = snapshot (f.knob);
    EXPECT_TRUE (sameColour (image.getPixelAt (50, 59), kiln::palette::surface));
}

TEST (KilnControlsKnob, ArtModeHidesTheTextBoxAndTheLabelOnlyUnderPanelArt)
{
    FixtureArt withPanel;
    withPanel.png ("blend1x_png", 10, 10, red).png ("panel1x_png", 4, 4, green);
    KnobFixture f (withPanel, "blend");

    EXPECT_TRUE (f.knob.hasKnobArt());
    EXPECT_TRUE (f.knob.isReadoutActive());
    EXPECT_EQ (f.knob.slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_FALSE (f.knob.getLabel().isVisible());
    EXPECT_EQ (f.knob.slider.getBounds(), juce::Rectangle<int> (0, 0, 100, 118));

    // The label can still be forced on; the slider makes room for it.
    f.knob.setLabelVisible (true);
    EXPECT_EQ (f.knob.slider.getBounds(), juce::Rectangle<int> (0, 18, 100, 100));

    // Back to an art name the store lacks: plain mode again.
    f.knob.setArt (&f.bundle, "knob");
    EXPECT_FALSE (f.knob.isReadoutActive());
    EXPECT_EQ (f.knob.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_TRUE (f.knob.getLabel().isVisible());
}

TEST (KilnControlsKnob, RotaryRangeFromTheArtDocuments)
{
    constexpr float keep = -1.0f;   // the slider keeps the range it had
    struct Case
    {
        const char* knobEntry;
        float start, end;
        bool stopAtEnd;
    };
    const Case cases[] = {
        { R"({"startDegrees": -150, "endDegrees": 150})", 3.6651917f, 8.901179f, true },
        // Several whole turns below 0, and a start already above a full turn.
        { R"({"startDegrees": -750, "endDegrees": -450})", 5.7595866f, 10.995575f, true },
        { R"({"startDegrees": 400, "endDegrees": 500})", 6.981317f, 8.726646f, true },
        // One key only: the slider's own range, set again to stop at the end.
        { R"({"startDegrees": -150})", 1.0f, 2.0f, true },
        // The end not above the start: untouched.
        { R"({"startDegrees": 30, "endDegrees": 10})", keep, keep, false },
        // Non-finite angles, as text or as numbers beyond float range: untouched.
        { R"({"startDegrees": "-inf", "endDegrees": 150})", keep, keep, false },
        { R"({"startDegrees": -1e39, "endDegrees": 150})", keep, keep, false },
        { R"({"startDegrees": "nan", "endDegrees": 150})", keep, keep, false },
        { R"({"startDegrees": -150, "endDegrees": 1e39})", keep, keep, false },
    };

    for (const auto& c : cases)
    {
        FixtureArt art;
        art.png ("knob1x_png", 10, 10, red).json ("art_json", std::string (R"({"knob": )") + c.knobEntry + "}");
        ParameterProcessor processor;
        kiln::ArtStore store (art.source());
        kiln::ArtBundle bundle (store);
        kiln::Knob knob (processor.state, ParameterProcessor::floatId, "Level");
        knob.slider.setRotaryParameters (1.0f, 2.0f, false);

        knob.setArt (&bundle, "knob");

        const auto range = knob.slider.getRotaryParameters();
        EXPECT_NEAR (range.startAngleRadians, c.start == keep ? 1.0f : c.start, 1.0e-5f) << c.knobEntry;
        EXPECT_NEAR (range.endAngleRadians, c.end == keep ? 2.0f : c.end, 1.0e-5f) << c.knobEntry;
        EXPECT_EQ (range.stopAtEnd, c.stopAtEnd) << c.knobEntry;
    }
}

TEST (KilnControlsKnob, HugeAnglesAreNormalisedAtOnce)
{
    // A start of -1e30 degrees took millions of steps of a full turn; it is now one
    // remainder, and the start lands within the first turn.
    FixtureArt art;
    art.png ("knob1x_png", 10, 10, red)
        .json ("art_json", R"({"knob": {"startDegrees": -1e30, "endDegrees": 1e30}})");
    ParameterProcessor processor;
    kiln::ArtStore store (art.source());
    kiln::ArtBundle bundle (store);
    kiln::Knob knob (processor.state, ParameterProcessor::floatId, "Level");

    knob.setArt (&bundle, "knob");

    const auto range = knob.slider.getRotaryParameters();
    EXPECT_GE (range.startAngleRadians, 0.0f);
    EXPECT_LT (range.startAngleRadians, 6.2831855f);
    EXPECT_TRUE (std::isfinite (range.endAngleRadians));
    EXPECT_GT (range.endAngleRadians, range.startAngleRadians);
}

TEST (KilnControlsKnob, ArtTurnsWithTheValue)
{
    KnobFixture f (halvedKnobArt());
    auto& level = f.processor.parameter (ParameterProcessor::floatId);

    // The range runs from -90 to +90 degrees (raised by a turn). Rotary centre:
    // (50, 68) below the 18-pixel label; the art's red half points down at the
    // start and up at the end.
    struct Case { float normalised; juce::Colour top, bottom; };
    for (const auto& c : { Case { 0.0f, blue, red }, Case { 1.0f, red, blue } })
    {
        level.setValueNotifyingHost (c.normalised);
        const auto image = snapshot (f.knob);
        EXPECT_TRUE (sameColour (image.getPixelAt (50, 40), c.top)) << c.normalised;
        EXPECT_TRUE (sameColour (image.getPixelAt (50, 96), c.bottom)) << c.normalised;
    }
}

TEST (KilnControlsKnob, ValueWindowShowsTheValueTextWhileHovered)
{
    ParameterProcessor processor;
    kiln::ArtStore store (halvedKnobArt().source());
    kiln::ArtBundle bundle (store);
    HoverKnob knob (processor.state, ParameterProcessor::floatId, "Level");
    knob.setBounds (0, 0, 100, 118);
    knob.setArt (&bundle, "knob");
    const auto& window = knob.getValueWindow();

    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (19, 78, 62, 24));

    knob.pointerOver = true;
    knob.mouseEnter (mouseEvent (knob, { 50, 60 }));
    EXPECT_TRUE (window.isVisible());
    EXPECT_EQ (window.getText(), "5.0 dB");
    EXPECT_EQ (window.getTitle(), "Level");
    EXPECT_EQ (window.getDescription(), "Level: 5.0 dB");
    bool clicksOnWindow = true, clicksOnChildren = true;
    window.getInterceptsMouseClicks (clicksOnWindow, clicksOnChildren);
    EXPECT_FALSE (clicksOnWindow);

    // The text follows the value while shown.
    processor.parameter (ParameterProcessor::floatId).setValueNotifyingHost (0.75f);
    EXPECT_EQ (window.getText(), "7.5 dB");
    EXPECT_EQ (window.getDescription(), "Level: 7.5 dB");

    // Leaving the slider for a child of the knob keeps it; leaving the knob hides it.
    knob.mouseExit (mouseEvent (knob, { 50, 60 }));
    EXPECT_TRUE (window.isVisible());
    knob.pointerOver = false;
    knob.mouseExit (mouseEvent (knob, { 50, 60 }));
    EXPECT_FALSE (window.isVisible());
}

TEST (KilnControlsKnob, ReadoutCanBeTurnedOff)
{
    ParameterProcessor processor;
    kiln::ArtStore store (halvedKnobArt().source());
    kiln::ArtBundle bundle (store);
    kiln::Knob knob (processor.state, ParameterProcessor::floatId, "Level");
    knob.setBounds (0, 0, 100, 118);

    // The wish is recorded before the art is known, and used once it is.
    knob.setShowValueOnHover (true);
    EXPECT_FALSE (knob.isReadoutActive());
    knob.setArt (&bundle, "knob");
    EXPECT_TRUE (knob.isReadoutActive());

    knob.mouseEnter (mouseEvent (knob, { 50, 60 }));
    EXPECT_TRUE (knob.getValueWindow().isVisible());
    knob.setShowValueOnHover (false);
    EXPECT_FALSE (knob.isReadoutActive());
    EXPECT_FALSE (knob.getValueWindow().isVisible());

    // Inactive, neither hovering nor value changes touch the readout.
    knob.mouseEnter (mouseEvent (knob, { 50, 60 }));
    processor.parameter (ParameterProcessor::floatId).setValueNotifyingHost (0.2f);
    EXPECT_FALSE (knob.getValueWindow().isVisible());
    EXPECT_EQ (knob.getValueWindow().getText(), "5.0 dB");

    // Without a window of its own, the knob is never under the mouse: exit hides.
    knob.setShowValueOnHover (true);
    knob.mouseEnter (mouseEvent (knob, { 50, 60 }));
    EXPECT_EQ (knob.getValueWindow().getText(), "2.0 dB");
    knob.mouseExit (mouseEvent (knob, { 50, 60 }));
    EXPECT_FALSE (knob.getValueWindow().isVisible());
}

TEST (KilnControlsKnob, HostChangesReachTheSlider)
{
    ParameterProcessor processor;
    kiln::Knob knob (processor.state, ParameterProcessor::floatId, "Level");
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), 5.0);
    EXPECT_EQ (knob.slider.getTextFromValue (7.5), "7.5 dB");

    processor.setFromHostThread (ParameterProcessor::floatId, 8.0f);
    EXPECT_TRUE (pumpUntil ([&] { return knob.slider.getValue() == 8.0; }));
}

TEST (KilnControlsKnob, DraggingSetsTheParameterInOneGesture)
{
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends) += 1; }
        int begins = 0, ends = 0;
    };

    ParameterProcessor processor;
    auto& level = processor.parameter (ParameterProcessor::floatId);
    GestureCounter gestures;
    level.addListener (&gestures);
    {
        kiln::Knob knob (processor.state, ParameterProcessor::floatId, "Level");
        knob.setBounds (0, 0, 100, 118);
        auto& slider = knob.slider;

        // Straight up by 50 pixels: a fifth of the default 250-pixel drag extent.
        const juce::Point<float> start (50, 60), end (50, 10);
        slider.mouseDown (mouseEvent (slider, start, juce::ModifierKeys::leftButtonModifier, start));
        slider.mouseDrag (mouseEvent (slider, end, juce::ModifierKeys::leftButtonModifier, start));
        slider.mouseUp (mouseEvent (slider, end, {}, start));

        EXPECT_NEAR (processor.plainValue (ParameterProcessor::floatId), 7.0f, 1.0e-4f);
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
    }
    level.removeListener (&gestures);
}
