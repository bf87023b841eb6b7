#include "kiln/LookAndFeel.h"
#include "kiln/Palette.h"
#include "kiln/Selector.h"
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
    const juce::Colour red (0xffff0000u), green (0xff00ff00u), blue (0xff0000ffu), yellow (0xffffff00u);

    const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    // Stands in for the pop-up menu, which needs a window: counts the requests and
    // closes the menu at once, as a dismissed menu would.
    struct CountingSelector : kiln::Selector
    {
        using kiln::Selector::Selector;
        void showPopup() override
        {
            ++popups;
            hidePopup();
        }
        int popups = 0;
    };

    // A selector filled from the choice parameter and bound to it, as a product does.
    struct BoundSelector
    {
        explicit BoundSelector (int clickMode = kiln::Selector::advanceOnClick) : selector ("Mode", clickMode)
        {
            selector.addItemList (processor.parameter (ParameterProcessor::choiceId).getAllValueStrings(), 1);
            attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
                processor.state, ParameterProcessor::choiceId, selector);
            selector.setBounds (0, 0, 60, 20);
        }

        void click (juce::ModifierKeys modifiers = leftButton)
        {
            selector.mouseDown (mouseEvent (selector, { 30, 10 }, modifiers));
            selector.mouseUp (mouseEvent (selector, { 30, 10 }, {}));
        }

        float choice() { return processor.plainValue (ParameterProcessor::choiceId); }

        ParameterProcessor processor;
        CountingSelector selector;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;
    };

    // Pumps until the pop-up count reaches the expected number. Requests are
    // queued in order, so a request that a click wrongly made earlier would
    // already show in the count.
    bool popupsReach (CountingSelector& selector, int count)
    {
        return pumpUntil ([&] { return selector.popups >= count; }) && selector.popups == count;
    }
}

TEST (KilnControlsSelector, TitleAndDescriptionAreItsName)
{
    kiln::Selector selector ("Page", kiln::Selector::advanceOnClick);
    EXPECT_EQ (selector.getTitle(), "Page");
    EXPECT_EQ (selector.getDescription(), "Page");
    EXPECT_EQ (selector.getName(), "");
    EXPECT_EQ (selector.getClickMode(), 1);
    EXPECT_FALSE (selector.hasArt());
}

TEST (KilnControlsSelector, ClickAdvancesAndWrapsThroughTheParameter)
{
    BoundSelector s;
    EXPECT_EQ (s.selector.getSelectedItemIndex(), 0);

    // Each click reaches the parameter before it returns: no message loop needed.
    for (const int expected : { 1, 2, 0, 1 })
    {
        s.click();
        EXPECT_EQ (s.selector.getSelectedItemIndex(), expected);
        EXPECT_FLOAT_EQ (s.choice(), (float) expected);
    }
    EXPECT_TRUE (popupsReach (s.selector, 0));
}

TEST (KilnControlsSelector, ClickWithNothingSelectedSelectsTheFirstItem)
{
    CountingSelector selector ("Page", kiln::Selector::advanceOnClick);
    selector.addItemList ({ "A", "B", "C" }, 1);
    ASSERT_EQ (selector.getSelectedItemIndex(), -1);

    selector.mouseDown (mouseEvent (selector, { 5, 5 }));
    EXPECT_EQ (selector.getSelectedItemIndex(), 0);
}

TEST (KilnControlsSelector, MenuOpensOnRightClickOtherModesAndWithoutItems)
{
    {
        BoundSelector s;
        s.click (rightButton);
        EXPECT_TRUE (popupsReach (s.selector, 1));
        EXPECT_EQ (s.selector.getSelectedItemIndex(), 0) << "a right click does not advance";
    }
    {
        BoundSelector s (0);
        s.click();
        EXPECT_TRUE (popupsReach (s.selector, 1));
        s.click (rightButton);
        EXPECT_TRUE (popupsReach (s.selector, 2));
        EXPECT_EQ (s.selector.getSelectedItemIndex(), 0);
    }
    {
        CountingSelector empty ("Page", kiln::Selector::advanceOnClick);
        empty.setBounds (0, 0, 60, 20);
        empty.mouseDown (mouseEvent (empty, { 30, 10 }));
        EXPECT_TRUE (popupsReach (empty, 1));
    }
}

TEST (KilnControlsSelector, DisabledSelectorIgnoresClicks)
{
    BoundSelector s;
    s.selector.setEnabled (false);

    s.click();
    s.click (rightButton);
    EXPECT_EQ (s.selector.getSelectedItemIndex(), 0);
    EXPECT_FLOAT_EQ (s.choice(), 0.0f);

    // Enabled again, a right click opens the menu exactly once: the clicks made
    // while disabled left no request in the queue before it.
    s.selector.setEnabled (true);
    s.click (rightButton);
    EXPECT_TRUE (popupsReach (s.selector, 1));
}

TEST (KilnControlsSelector, HostChangesSelectTheItem)
{
    BoundSelector s;
    s.processor.setFromHostThread (ParameterProcessor::choiceId, 2.0f);
    EXPECT_TRUE (pumpUntil ([&] { return s.selector.getSelectedItemIndex() == 2; }));
}

TEST (KilnControlsSelector, FilmstripFramePerValue)
{
    // Without a "frames." entry the strip has one frame per item; the catalogue's
    // "frames.selector" of 3 rules whatever the item count, and an index beyond
    // the last frame shows the last one.
    FixtureArt perItem, catalogue;
    perItem.strip ("selector1x_png", 10, 10, { red, green, blue });
    catalogue.strip ("selector1x_png", 10, 10, { red, green, blue })
        .json ("common_json", R"({"frames": {"selector": 3}})");

    struct Case { FixtureArt* art; int items; int index; juce::Colour colour; };
    const Case cases[] = {
        { &perItem, 3, 0, red }, { &perItem, 3, 1, green }, { &perItem, 3, 2, blue },
        { &catalogue, 5, 1, green }, { &catalogue, 5, 4, blue },
        // Nothing selected shows the first frame.
        { &catalogue, 5, -1, red },
    };

    for (const auto& c : cases)
    {
        kiln::ArtStore store (c.art->source());
        kiln::ArtBundle bundle (store);
        kiln::Selector selector ("Page", kiln::Selector::advanceOnClick);
        for (int i = 0; i < c.items; ++i)
            selector.addItem ("item " + juce::String (i), i + 1);
        selector.setSelectedItemIndex (c.index, juce::dontSendNotification);
        selector.setBounds (0, 0, 60, 20);
        selector.setArt (&bundle, "selector");

        ASSERT_TRUE (selector.hasArt());
        EXPECT_EQ (selector.findColour (juce::ComboBox::textColourId), juce::Colours::transparentBlack);
        const auto image = snapshot (selector);
        EXPECT_TRUE (sameColour (image.getPixelAt (30, 10), c.colour)) << c.items << " items, index " << c.index;
    }
}

TEST (KilnControlsSelector, WithoutArtPaintsAsAComboBox)
{
    FixtureArt art;
    art.png ("other1x_png", 4, 4, yellow);
    kiln::ArtStore store (art.source());
    kiln::ArtBundle bundle (store);
    kiln::LookAndFeel lookAndFeel;
    kiln::Selector selector ("Page", kiln::Selector::advanceOnClick);
    selector.setLookAndFeel (&lookAndFeel);
    selector.addItemList ({ "A", "B" }, 1);
    selector.setSelectedItemIndex (1, juce::dontSendNotification);
    selector.setBounds (0, 0, 80, 24);

    selector.setArt (&bundle, "selector");
    EXPECT_FALSE (selector.hasArt());
    EXPECT_EQ (selector.findColour (juce::ComboBox::textColourId), kiln::palette::text);

    // The combo box's face, in the look-and-feel's surface colour, left of the text.
    const auto image = snapshot (selector);
    EXPECT_TRUE (sameColour (image.getPixelAt (3, 12), kiln::palette::surface));
    selector.setLookAndFeel (nullptr);
}
