#include "kiln/Knob.h"
#include "support/KilnControlFixture.h"
#include "support/KilnFixtureArt.h"

#include <gtest/gtest.h>

using kiln_testing::FixtureArt;
using kiln_testing::ParameterProcessor;

// The knob's hover readout driven the way a host window drives it: mouse moves
// enter the framework through a window peer, which finds the component under the
// pointer and sends enter and exit events down the hierarchy. The peer here is a
// stand-in that owns no native window, so no display is needed. (Within the knob,
// the framework follows every exit with an enter to the knob or its slider, so the
// readout ends each such move shown whatever the exit's own pointer test says; that
// test is checked on its own in the knob's control tests.)
namespace
{
    class WindowlessPeer : public juce::ComponentPeer
    {
    public:
        WindowlessPeer (juce::Component& owner, int windowStyle) : juce::ComponentPeer (owner, windowStyle) {}

        void* getNativeHandle() const override { return nullptr; }
        void setVisible (bool) override {}
        void setTitle (const juce::String&) override {}
        void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
        juce::Rectangle<int> getBounds() const override { return bounds; }
        juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
        juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
        using juce::ComponentPeer::localToGlobal;
        using juce::ComponentPeer::globalToLocal;
        void setMinimised (bool) override {}
        bool isMinimised() const override { return false; }
        void setFullScreen (bool) override {}
        bool isFullScreen() const override { return false; }
        void setIcon (const juce::Image&) override {}
        bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
        OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
        juce::BorderSize<int> getFrameSize() const override { return {}; }
        bool setAlwaysOnTop (bool) override { return false; }
        void toFront (bool) override {}
        void toBehind (juce::ComponentPeer*) override {}
        bool isFocused() const override { return false; }
        void grabFocus() override {}
        void repaint (const juce::Rectangle<int>&) override {}
        void performAnyPendingRepaintsNow() override {}
        void setAlpha (float) override {}
        juce::StringArray getAvailableRenderingEngines() override { return {}; }
        void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

    private:
        juce::Rectangle<int> bounds;
    };

    // A 200 x 200 window holding a knob of 100 x 118 at its top left.
    struct KnobWindow : juce::Component
    {
        explicit KnobWindow (FixtureArt& art) : store (art.source()), bundle (store)
        {
            knob.setBounds (0, 0, 100, 118);
            knob.setArt (&bundle, "knob");
            addAndMakeVisible (knob);
            setBounds (0, 0, 200, 200);
            setVisible (true);
            addToDesktop (0);
        }

        ~KnobWindow() override { removeFromDesktop(); }

        juce::ComponentPeer* createNewPeer (int style, void*) override { return new WindowlessPeer (*this, style); }

        void moveTo (juce::Point<float> position)
        {
            getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys(),
                                         juce::MouseInputSource::defaultPressure,
                                         juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        }

        juce::Component* underMouse() const
        {
            return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
        }

        ParameterProcessor processor;
        kiln::ArtStore store;
        kiln::ArtBundle bundle;
        kiln::Knob knob { processor.state, ParameterProcessor::floatId, "Level" };
    };
}

TEST (KilnKnobHover, ReadoutFollowsThePointerAcrossTheKnobAndItsChildren)
{
    // Knob art and no "panel" art: art mode with the label shown above the knob.
    FixtureArt art;
    art.png ("knob1x_png", 20, 20, juce::Colours::red);
    KnobWindow window (art);
    auto& knob = window.knob;
    const auto& readout = knob.getValueWindow();
    ASSERT_TRUE (knob.isReadoutActive());
    ASSERT_TRUE (knob.getLabel().isVisible());
    EXPECT_EQ (knob.getLabel().getBounds(), juce::Rectangle<int> (0, 0, 100, 18));

    window.moveTo ({ 150, 150 });   // the window, beside the knob
    EXPECT_EQ (window.underMouse(), &window);
    EXPECT_FALSE (readout.isVisible());

    struct Step { juce::Point<float> at; const juce::Component* under; bool shown; const char* what; };
    const Step steps[] = {
        { { 50, 40 }, &knob.slider, true, "onto the slider" },
        { { 50, 9 }, &knob, true, "onto the label (click-through)" },
        { { 50, 40 }, &knob.slider, true, "back onto the slider" },
        { { 50, 90 }, &knob.slider, true, "onto the readout, click-through to the slider below" },
        { { 150, 90 }, &window, false, "off the knob" },
        { { 50, 9 }, &knob, true, "onto the label from outside" },
        { { 150, 9 }, &window, false, "off the knob from the label" },
    };
    for (const auto& step : steps)
    {
        window.moveTo (step.at);
        EXPECT_EQ (window.underMouse(), step.under) << step.what;
        EXPECT_EQ (readout.isVisible(), step.shown) << step.what;
        if (step.shown)
        {
            EXPECT_EQ (readout.getText(), "5.0 dB") << step.what;
        }
    }

    // While shown, the readout follows the value.
    window.moveTo ({ 50, 40 });
    window.processor.parameter (ParameterProcessor::floatId).setValueNotifyingHost (0.25f);
    EXPECT_EQ (readout.getText(), "2.5 dB");
    window.moveTo ({ 190, 190 });
    EXPECT_FALSE (readout.isVisible());
}
