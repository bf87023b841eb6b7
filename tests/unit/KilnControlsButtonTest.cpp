/*
 * Tests kiln::ArtButton and kiln::ButtonGroup. For ArtButton, the tests check its names, its
 * fallback to the look-and-feel when its bundle has no button strip, the filmstrip frame chosen
 * for each toggle and mouse state, and a word cell from a words strip drawn in place of the text.
 * For ButtonGroup, they check that it builds one radio button per parameter value string, follows
 * and sets the parameter in processor.state, takes radio group ids from a counter shared by all
 * groups, lays buttons out in a row or column, and passes art and help text to every button.
 * Fixture art uses solid-colour frames, so a single sampled pixel shows which frame was drawn.
 */
#include "kiln/ArtButton.h"
#include "kiln/ButtonGroup.h"
#include "kiln/LookAndFeel.h"
#include "kiln/Palette.h"
#include "support/KilnControlFixture.h"
#include "support/KilnFixtureArt.h"

#include <gtest/gtest.h>

#include <vector>

using kiln_testing::FixtureArt;
using kiln_testing::ParameterProcessor;
using kiln_testing::pumpUntil;
using kiln_testing::sameColour;
using kiln_testing::snapshot;

namespace
{
    // Distinct pure colours, one per frame, so the sampled pixel identifies the frame.
    const juce::Colour red (0xffff0000u), green (0xff00ff00u), blue (0xff0000ffu), cyan (0xff00ffffu),
        magenta (0xffff00ffu), yellow (0xffffff00u);

    struct Art
    {
        // store is declared before bundle, so it is built first and is ready when bundle is
        // constructed over it.
        explicit Art (FixtureArt& art) : store (art.source()), bundle (store) {}
        kiln::ArtStore store;
        kiln::ArtBundle bundle;
    };

    // Counts click callbacks and parameter gestures.
    struct ClickCounter : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { ++clicks; }
        int clicks = 0;
    };

    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        // Counts only gesture starts; ends and value changes are ignored.
        void parameterGestureChanged (int, bool starting) override { begins += starting ? 1 : 0; }
        int begins = 0;
    };

    // Clicks a button as the framework does (through the message loop) and waits
    // for the click to arrive.
    void click (juce::Button& button)
    {
        // The counter is local, so it is attached for this click only and removed before it goes
        // out of scope.
        ClickCounter counter;
        button.addListener (&counter);
        button.triggerClick();
        // triggerClick delivers the click through the message loop, so the loop is pumped until
        // the listener has seen it.
        pumpUntil ([&] { return counter.clicks > 0; });
        button.removeListener (&counter);
    }

    // The index of the one button that is on, or -1 when none or several are.
    int buttonOn (const kiln::ButtonGroup& group)
    {
        // Returning -1 for several buttons on as well as none makes any break in radio exclusivity
        // fail an index check.
        int on = -1;
        for (int i = 0; i < group.getNumButtons(); ++i)
            if (group.getButton (i)->getToggleState())
            {
                if (on >= 0)
                    return -1;
                on = i;
            }
        return on;
    }

    // A button drawn on a 60 x 20 canvas in a state.
    juce::Image paintButton (kiln::ArtButton& button, bool on, juce::Button::ButtonState state)
    {
        // At 60 pixels wide the text band starts 6 pixels in, so the sampled x of 4 lies on the
        // plain face.
        button.setBounds (0, 0, 60, 20);
        // dontSendNotification sets the toggle without firing click or state callbacks.
        button.setToggleState (on, juce::dontSendNotification);
        button.setState (state);
        return snapshot (button);
    }
}

//==============================================================================
TEST (KilnControlsArtButton, NameTitleAndDescription)
{
    // With nothing else set, the name serves as text, title and description, and there is no
    // bundle and no word (index -1, count 0).
    kiln::ArtButton button ("Rare");
    EXPECT_EQ (button.getName(), "Rare");
    EXPECT_EQ (button.getButtonText(), "Rare");
    EXPECT_EQ (button.getTitle(), "Rare");
    EXPECT_EQ (button.getDescription(), "Rare");
    EXPECT_EQ (button.bundle, nullptr);
    EXPECT_EQ (button.getWordIndex(), -1);
    EXPECT_EQ (button.getWordCount(), 0);
}

TEST (KilnControlsArtButton, WithoutButtonArtDrawsThroughTheLookAndFeel)
{
    FixtureArt art;
    // The bundle holds only a words strip and no button strip. The button therefore draws the
    // look-and-feel face, and the word set below is not shown.
    art.png ("words1x_png", 10, 10, yellow);
    Art other (art);
    kiln::LookAndFeel lookAndFeel;
    kiln::ArtButton button ("Rare");
    button.setLookAndFeel (&lookAndFeel);
    button.bundle = &other.bundle;
    button.setWord (0, 1);

    // The look-and-feel's vector face: surface when off, accent when on; no word.
    EXPECT_TRUE (sameColour (paintButton (button, false, juce::Button::buttonNormal).getPixelAt (4, 10),
                             kiln::palette::surface));
    EXPECT_TRUE (sameColour (paintButton (button, true, juce::Button::buttonNormal).getPixelAt (4, 10),
                             kiln::palette::accent));
    button.setLookAndFeel (nullptr);
}

TEST (KilnControlsArtButton, FrameChoice)
{
    FixtureArt threeArt, oneArt, twoArt;
    // Each strip has 10x10 frames. The three-frame and one-frame bundles declare their count in
    // art_json; the two-frame bundle has no entry and relies on the strip itself.
    threeArt.strip ("button1x_png", 10, 10, { red, green, blue }).json ("art_json", R"({"frames": {"button": 3}})");
    oneArt.strip ("button1x_png", 10, 10, { red, green, blue }).json ("art_json", R"({"frames": {"button": 1}})");
    twoArt.strip ("button1x_png", 10, 10, { red, green });
    Art three (threeArt), one (oneArt), two (twoArt);

    using S = juce::Button::ButtonState;
    struct Case { const kiln::ArtBundle* bundle; bool on; S state; juce::Colour colour; const char* what; };
    // The cases trace the frame order. With three frames, frame 0 is off, frame 1 is on or
    // pressed, and frame 2 is hover while off (on and hovered stays on frame 1). With two frames,
    // off gives frame 0, on or pressed gives frame 1, and hover is ignored.
    const Case cases[] = {
        { &three.bundle, false, S::buttonNormal, red, "three frames, off" },
        { &three.bundle, false, S::buttonOver, blue, "three frames, off under the mouse" },
        { &three.bundle, true, S::buttonOver, green, "three frames, on under the mouse" },
        { &three.bundle, false, S::buttonDown, green, "three frames, pressed" },
        { &three.bundle, true, S::buttonNormal, green, "three frames, on" },
        // One frame: the whole strip, whose left third is red, in every state.
        { &one.bundle, false, S::buttonNormal, red, "one frame, off" },
        { &one.bundle, true, S::buttonDown, red, "one frame, pressed" },
        // No entry: two frames, hover changes nothing.
        { &two.bundle, false, S::buttonOver, red, "two frames, off under the mouse" },
        { &two.bundle, true, S::buttonNormal, green, "two frames, on" },
        { &two.bundle, false, S::buttonDown, green, "two frames, pressed" },
    };

    for (const auto& c : cases)
    {
        // A fresh button per case, so no toggle or mouse state carries over.
        kiln::ArtButton button ("Rare");
        button.bundle = c.bundle;
        // Left of the text band, which starts a tenth of the width in.
        EXPECT_TRUE (sameColour (paintButton (button, c.on, c.state).getPixelAt (4, 10), c.colour)) << c.what;
    }
}

TEST (KilnControlsArtButton, WordCellReplacesTheText)
{
    FixtureArt art;
    // Two button frames (red off, green on) and three word cells.
    art.strip ("button1x_png", 10, 10, { red, green }).strip ("words1x_png", 10, 10, { cyan, magenta, yellow });
    Art words (art);

    struct Case { int index, count; juce::Colour colour; };
    // Index 2 of 3 shows the third cell and 0 of 3 the first. Index -1, or a count of 0, shows no
    // word and leaves the red off frame. The getters return the values as given, even when no cell
    // is drawn.
    for (const auto& c : { Case { 2, 3, yellow }, Case { 0, 3, cyan }, Case { -1, 3, red }, Case { 1, 0, red } })
    {
        kiln::ArtButton button ("Rare");
        button.bundle = &words.bundle;
        button.setWord (c.index, c.count);
        EXPECT_EQ (button.getWordIndex(), c.index);
        EXPECT_EQ (button.getWordCount(), c.count);
        // The word cell covers the whole button, the text band's centre included.
        const auto image = paintButton (button, false, juce::Button::buttonNormal);
        EXPECT_TRUE (sameColour (image.getPixelAt (4, 10), c.colour)) << c.index << " of " << c.count;
        // The centre is checked only when a word is drawn; otherwise the text would be painted
        // there.
        if (c.colour != red)
        {
            EXPECT_TRUE (sameColour (image.getPixelAt (30, 10), c.colour)) << c.index << " of " << c.count;
        }
    }
}

//==============================================================================
TEST (KilnControlsButtonGroup, OneRadioButtonPerChoice)
{
    ParameterProcessor processor;
    // Both groups share one processor. The choice parameter gives three buttons and the int
    // parameter (1..5) gives five.
    kiln::ButtonGroup group (processor.state, ParameterProcessor::choiceId, "Mode");
    kiln::ButtonGroup second (processor.state, ParameterProcessor::intId, "Steps");

    EXPECT_EQ (group.getTitle(), "Mode");
    EXPECT_EQ (group.getDescription(), "Mode");
    EXPECT_TRUE (group.isFocusContainer());
    EXPECT_EQ (group.getParameter(), &processor.parameter (ParameterProcessor::choiceId));
    ASSERT_EQ (group.getNumButtons(), 3);

    const char* texts[] = { "Low", "Mid", "High" };
    // First button joined on the right, middle on both sides, last on the left, so the row reads
    // as one joined strip.
    const int edges[] = { juce::Button::ConnectedOnRight, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight,
                          juce::Button::ConnectedOnLeft };
    // Every button in the group must share the first button's id.
    const int radioGroup = group.getButton (0)->getRadioGroupId();
    for (int i = 0; i < 3; ++i)
    {
        const auto* button = group.getButton (i);
        EXPECT_EQ (button->getButtonText(), texts[i]);
        EXPECT_EQ (button->getTitle(), texts[i]);
        EXPECT_EQ (button->getDescription(), juce::String ("Mode: ") + texts[i]);
        EXPECT_EQ (button->getConnectedEdgeFlags(), edges[i]) << i;
        EXPECT_TRUE (button->getClickingTogglesState());
        EXPECT_EQ (button->getRadioGroupId(), radioGroup);
        EXPECT_EQ (button->getParentComponent(), &group);
        EXPECT_TRUE (button->isVisible());
    }

    // The next group takes the next id; its buttons never turn these off.
    ASSERT_EQ (second.getNumButtons(), 5);
    // Each new group takes the next id from the shared counter, so the two groups' buttons never
    // act as one radio set.
    EXPECT_EQ (second.getButton (0)->getRadioGroupId(), radioGroup + 1);
    EXPECT_EQ (second.getButton (4)->getButtonText(), "5");
    EXPECT_EQ (second.getButton (4)->getDescription(), "Steps: 5");
    // Turning on the fifth button of the second group must leave the first group's button 0 on.
    click (*second.getButton (4));
    EXPECT_EQ (buttonOn (group), 0);
    EXPECT_EQ (buttonOn (second), 4);
}

TEST (KilnControlsButtonGroup, ButtonsFollowTheParameterAndSetIt)
{
    // Choice 0..2 and int 1..5: button i stands for the normalised value i / (n - 1).
    struct Case { const char* id; std::vector<float> values; int initialButton; };
    // Worked: for 1..5, button 3 is 3/4 = 0.75 normalised, which is plain value 4. The int
    // parameter starts on 3, so button 2 is on at first.
    const Case cases[] = { { ParameterProcessor::choiceId, { 0.0f, 1.0f, 2.0f }, 0 },
                           { ParameterProcessor::intId, { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f }, 2 } };

    for (const auto& c : cases)
    {
        ParameterProcessor processor;
        kiln::ButtonGroup group (processor.state, c.id, "Group");
        ASSERT_EQ (group.getNumButtons(), (int) c.values.size()) << c.id;
        EXPECT_EQ (buttonOn (group), c.initialButton) << c.id;

        // A click turns its button on, the others off, and sets the parameter.
        for (const int i : { 1, (int) c.values.size() - 1, 0 })
        {
            click (*group.getButton (i));
            EXPECT_EQ (buttonOn (group), i) << c.id;
            EXPECT_FLOAT_EQ (processor.plainValue (c.id), c.values[(size_t) i]) << c.id;
        }

        // A host change sets the toggles without any click callback.
        ClickCounter clicks;
        for (int i = 0; i < group.getNumButtons(); ++i)
            group.getButton (i)->addListener (&clicks);
        for (const int i : { 2, 1 })
        {
            // A change from another thread reaches the group later, so the toggles are awaited by
            // pumping the message loop rather than checked at once.
            processor.setFromHostThread (c.id, c.values[(size_t) i]);
            EXPECT_TRUE (pumpUntil ([&] { return buttonOn (group) == i; })) << c.id << " " << i;
        }
        // Host changes set toggle states without notifying listeners, so no click is counted.
        EXPECT_EQ (clicks.clicks, 0) << c.id;
        for (int i = 0; i < group.getNumButtons(); ++i)
            group.getButton (i)->removeListener (&clicks);
    }
}

TEST (KilnControlsButtonGroup, ClickingTheButtonThatIsOnStartsNoGesture)
{
    ParameterProcessor processor;
    auto& steps = processor.parameter (ParameterProcessor::intId);
    GestureCounter gestures;
    steps.addListener (&gestures);
    {
        kiln::ButtonGroup group (processor.state, ParameterProcessor::intId, "Steps");
        // Button 2 already matches the starting value 3, so clicking it must not start a gesture.
        // Button 3 then starts exactly one gesture and sets the value to 4.
        click (*group.getButton (2));
        EXPECT_EQ (gestures.begins, 0);
        EXPECT_EQ (buttonOn (group), 2);

        click (*group.getButton (3));
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_FLOAT_EQ (processor.plainValue (ParameterProcessor::intId), 4.0f);
    }
    // The group has already been destroyed at the end of the block; the listener is detached
    // afterwards.
    steps.removeListener (&gestures);
}

TEST (KilnControlsButtonGroup, GroupsWithoutButtons)
{
    ParameterProcessor processor;
    // An unknown id gives no parameter and no buttons.
    kiln::ButtonGroup missing (processor.state, "nothing", "Missing");
    EXPECT_EQ (missing.getParameter(), nullptr);
    EXPECT_EQ (missing.getNumButtons(), 0);

    // A missing parameter takes no radio group id; one without value strings does.
    const int before = kiln::ButtonGroup::nextRadioGroupId();
    kiln::ButtonGroup noValues (processor.state, ParameterProcessor::floatId, "Level");
    kiln::ButtonGroup again (processor.state, "nothing", "Missing");
    kiln::ButtonGroup after (processor.state, ParameterProcessor::choiceId, "Mode");
    EXPECT_EQ (noValues.getNumButtons(), 0);
    // Between the read and the choice group, the float group takes one id and the missing one
    // takes none, so the choice group's buttons carry before + 2.
    EXPECT_EQ (after.getButton (0)->getRadioGroupId(), before + 2);

    // A host change on a group without buttons is harmless; layout does nothing.
    processor.setFromHostThread (ParameterProcessor::floatId, 9.0f);
    // The value still arrives normally with no buttons to update, and the later setBounds calls
    // lay out an empty group.
    EXPECT_TRUE (pumpUntil ([&] { return processor.plainValue (ParameterProcessor::floatId) == 9.0f; }));
    noValues.setBounds (0, 0, 100, 20);
    missing.setBounds (0, 0, 100, 20);
}

TEST (KilnControlsButtonGroup, RowOrColumnLayout)
{
    struct Case { int width, height; bool vertical; std::vector<juce::Rectangle<int>> bounds; };
    // With vertical off, the orientation follows the shape: wider than tall gives a row and taller
    // than wide a column, with a square giving a row. vertical forces a column. Worked remainder:
    // 10 / 3 is 3 with 1 left over, so the last button gets 4; 11 / 3 is 3 with 2 left over, so
    // the last two get 4.
    const Case cases[] = {
        { 300, 40, false, { { 0, 0, 100, 40 }, { 100, 0, 100, 40 }, { 200, 0, 100, 40 } } },
        { 40, 300, false, { { 0, 0, 40, 100 }, { 0, 100, 40, 100 }, { 0, 200, 40, 100 } } },
        { 90, 90, false, { { 0, 0, 30, 90 }, { 30, 0, 30, 90 }, { 60, 0, 30, 90 } } },
        { 90, 90, true, { { 0, 0, 90, 30 }, { 0, 30, 90, 30 }, { 0, 60, 90, 30 } } },
        // The remainder goes to the later buttons.
        { 10, 5, false, { { 0, 0, 3, 5 }, { 3, 0, 3, 5 }, { 6, 0, 4, 5 } } },
        { 5, 11, false, { { 0, 0, 5, 3 }, { 0, 3, 5, 4 }, { 0, 7, 5, 4 } } },
    };

    ParameterProcessor processor;
    for (const auto& c : cases)
    {
        kiln::ButtonGroup group (processor.state, ParameterProcessor::choiceId, "Mode");
        group.setBounds (0, 0, c.width, c.height);
        // setVertical comes after setBounds, so it must redo the layout itself.
        group.setVertical (c.vertical);
        EXPECT_EQ (group.isVertical(), c.vertical);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (group.getButton (i)->getBounds(), c.bounds[(size_t) i])
                << c.width << " x " << c.height << (c.vertical ? " vertical" : "") << ", button " << i;
    }
}

TEST (KilnControlsButtonGroup, ArtAndHelpTextReachEveryButton)
{
    FixtureArt art;
    art.strip ("button1x_png", 10, 10, { red, green });
    Art buttons (art);
    ParameterProcessor processor;
    kiln::ButtonGroup group (processor.state, ParameterProcessor::choiceId, "Mode");
    // 180 / 3 gives 60-pixel buttons, so button i starts at x = i * 60.
    group.setBounds (0, 0, 180, 20);

    group.setArt (&buttons.bundle);
    group.setHelpText ("Picks the mode");
    EXPECT_EQ (group.getHelpText(), "Picks the mode");

    // The snapshot of the group includes its child buttons.
    const auto image = snapshot (group);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (group.getButton (i)->bundle, &buttons.bundle);
        EXPECT_EQ (group.getButton (i)->getHelpText(), "Picks the mode");
        // The button that is on (the first) shows the "on" frame.
        EXPECT_TRUE (sameColour (image.getPixelAt (i * 60 + 4, 10), i == 0 ? green : red)) << i;
    }
}
