// The face editor's construction, on the embedded art and on small fixture art:
// the mode the art selects, the art and layout counts, the controls' rectangles
// and fallbacks, the word buttons bound to "page", and the dissolve noise image.

#include "editor/BrazierEditor.h"
#include "kiln/Palette.h"
#include "processor/BrazierProcessor.h"
#include "support/KilnFixtureArt.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using kiln_testing::FixtureArt;
using kiln_testing::pumpUntil;
using kiln_testing::sameColour;

namespace
{
    using Rect = juce::Rectangle<int>;

    // Solid fills for the three fixture page images (panel red, pageMedium green, pageWell blue),
    // so a painted pixel shows which page art it came from.
    const juce::Colour red (0xffff0000u), green (0xff00ff00u), blue (0xff0000ffu);

    // Takes the page in the parameter's own units and sends it through its normalisation and host
    // notification, so the editor hears it the way it hears any other change to "page".
    void setPage (BrazierProcessor& processor, float page)
    {
        auto* p = processor.valueTreeState.getParameter ("page");
        p->setValueNotifyingHost (p->convertTo0to1 (page));
    }

    // Which page art a fixture table holds.
    struct PageArt
    {
        bool panel = true;
        bool medium = true;
        bool well = true;
        // Lists "pageWell1x_png" by name with no bytes. The case that uses it also sets well to
        // false, so the name is present but no image can be decoded from it.
        bool wellListedButEmpty = false;
    };

    // A small face table: solid 8 x 8 page art, mouth and drip families with gaps,
    // and spot families in the layout document (no control rectangles, so the
    // controls take their built-in ones).
    kiln::ArtSource faceArt (PageArt pages = {})
    {
        // The fixture tables keep their bytes for the whole run, as an embedded table
        // does; the handle itself is only needed while the table is filled.
        FixtureArt art;
        if (pages.panel)
            art.png ("panel1x_png", 8, 8, red);
        if (pages.medium)
            art.png ("pageMedium1x_png", 8, 8, green);
        if (pages.well)
            art.png ("pageWell1x_png", 8, 8, blue);
        if (pages.wellListedButEmpty)
            art.absent ("pageWell1x_png");

        // The gaps are deliberate: mouthRare3 is missing, so the Rare mouth counts 0..2 and frame
        // 4 is never reached. dripRare1 and dripWell0 are missing, so those drip families count 1
        // and 0.
        for (auto* id : { "mouthRare0_png", "mouthRare1_png", "mouthRare2_png", "mouthRare4_png",
                          "mouthMedium0_png", "dripRare0_png", "dripRare2_png", "dripMedium0_png",
                          "dripMedium1_png", "dripWell1_png" })
            art.png (id, 4, 4, red);

        // The spots carry only positions, with zero size. crackleSpotWell1 is missing, so Well
        // counts 1 crackle spot. No Medium crackle spot and no emberSpotRare0 exist, so those
        // counts are 0. The document has no control entries, so the knobs and words keep their
        // built-in rectangles.
        art.json ("art_json", R"({ "layout": {
            "crackleSpotRare0": [10, 10, 0, 0], "crackleSpotRare1": [20, 10, 0, 0],
            "crackleSpotWell0": [30, 10, 0, 0], "crackleSpotWell2": [40, 10, 0, 0],
            "emberSpotMedium0": [1, 2, 0, 0], "emberSpotMedium1": [3, 4, 0, 0], "emberSpotMedium2": [5, 6, 0, 0],
            "emberSpotRare1": [7, 8, 0, 0] } })");
        return art.source();
    }

    // The embedded table without the "pageWell" images: the fallback face with the
    // embedded layout document.
    kiln::ArtSource embeddedWithoutPageWell()
    {
        // Built once by the static initialiser and shared by every test that asks for it, so the
        // embedded bytes are copied only once per run.
        static const kiln::ArtSource source = []
        {
            FixtureArt art;
            for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
            {
                const std::string id = BinaryData::namedResourceList[i];
                // rfind with position 0 is a starts-with test. It drops every scale of the
                // pageWell images and copies everything else under its own name.
                if (id.rfind ("pageWell", 0) == 0)
                    continue;
                int size = 0;
                const auto* data = BinaryData::getNamedResource (id.c_str(), size);
                art.bytes (id, juce::MemoryBlock (data, (size_t) size));
            }
            return art.source();
        }();
        return source;
    }

    // Counts a component as shown only when it is both parented to this editor and visible. One
    // that was made but never added fails on the parent check.
    bool isChild (const juce::Component& parent, const juce::Component& child)
    {
        return child.getParentComponent() == &parent && child.isVisible();
    }

    // Cheap checks first: a different size or pixel format fails at once. Otherwise pixels are
    // compared one by one, and the first difference ends the loop.
    bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    // The editor's own painting (no children) at its size.
    juce::Image paintOf (BrazierEditor& editor)
    {
        // The image starts cleared, and only paint() is called, so child controls never appear and
        // the letterbox checks read the editor's own fill.
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g (image);
        editor.paint (g);
        return image;
    }

    // Counts what the parameter tells its listeners: value changes and gestures.
    struct ParameterCounter : juce::AudioProcessorParameter::Listener
    {
        // Registers in the constructor and unregisters in the destructor, so a counter must be
        // scoped inside the parameter's lifetime, as it is in the tests.
        explicit ParameterCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
        ~ParameterCounter() override { parameter.removeListener (this); }

        void parameterValueChanged (int, float) override { ++changes; }
        // A gesture start and a gesture end go to separate counts, so a click must show exactly
        // one begin and one end.
        void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

        juce::AudioProcessorParameter& parameter;
        int changes = 0, begins = 0, ends = 0;
    };

    void click (juce::Button& button)
    {
        button.triggerClick();   // delivered through the message loop, as a real click is
        // Five short dispatch runs let the posted click land, and then let anything the click
        // itself posts land, before the caller checks the counts.
        for (int i = 0; i < 5; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
}

//==============================================================================
TEST (EditorConstruction, PluginOpensTheFaceOnTheEmbeddedTable)
{
    const auto art = BrazierEditor::embeddedArt();
    // The embedded table is used directly: the count is the resource total, and the names and
    // lookup are the BinaryData ones, not copies.
    EXPECT_EQ (art.count, 531);
    EXPECT_EQ (art.names, BinaryData::namedResourceList);
    EXPECT_EQ (art.getNamedResource, &BinaryData::getNamedResource);

    BrazierProcessor processor;
    // Created the way a host creates it. editorBeingDeleted is called while the editor still
    // exists, so the processor forgets it before the unique_ptr destroys it.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto* face = dynamic_cast<BrazierEditor*> (editor.get());
    ASSERT_NE (face, nullptr);
    EXPECT_EQ (face->getBounds(), Rect (0, 0, 560, 560));
    EXPECT_TRUE (face->isResizable());
    processor.editorBeingDeleted (editor.get());
}

TEST (EditorConstruction, EmbeddedArtOpensTheAnimatedArtFace)
{
    BrazierProcessor processor;
    BrazierEditor editor (processor);

    EXPECT_TRUE (editor.hasPageArt());
    EXPECT_EQ (editor.mouthFrameCount, 12);
    EXPECT_EQ (editor.crackleSpotCount, (std::array<int, 3> { 40, 40, 40 }));
    EXPECT_EQ (editor.emberSpotCount, (std::array<int, 3> { 36, 36, 36 }));
    // The Well page has no drips in the embedded art, so its count is 0.
    EXPECT_EQ (editor.dripCount, (std::array<int, 3> { 7, 11, 0 }));

    for (auto& button : editor.wordButtons)
        EXPECT_TRUE (isChild (editor, button));
    EXPECT_TRUE (isChild (editor, editor.driveKnob));
    EXPECT_TRUE (isChild (editor, editor.blendKnob));
    // In the art face the selector and the heat light are made but never added. The words and the
    // painted face take their place.
    EXPECT_EQ (editor.pageSelector.getParentComponent(), nullptr);
    EXPECT_EQ (editor.heatLight.getParentComponent(), nullptr);

    // The painted face shows Drive's value itself; Blend keeps its hover readout.
    EXPECT_FALSE (editor.driveKnob.isReadoutActive());
    EXPECT_TRUE (editor.blendKnob.isReadoutActive());

    EXPECT_EQ (editor.noiseImage.getFormat(), juce::Image::SingleChannel);
    EXPECT_EQ (editor.noiseImage.getBounds(), Rect (0, 0, 140, 140));
    EXPECT_EQ (editor.dissolveMask.getFormat(), juce::Image::SingleChannel);
    EXPECT_EQ (editor.dissolveMask.getBounds(), Rect (0, 0, 140, 140));
    EXPECT_TRUE (editor.animator.isTimerRunning());
    // A 16 ms interval drives the animation at about 62 ticks a second.
    EXPECT_EQ (editor.animator.getTimerInterval(), 16);
}

TEST (EditorConstruction, EmbeddedArtWithoutPageWellFallsBackToPlainControls)
{
    BrazierProcessor processor;
    BrazierEditor editor (processor, embeddedWithoutPageWell());

    EXPECT_FALSE (editor.hasPageArt());
    EXPECT_TRUE (isChild (editor, editor.pageSelector));
    EXPECT_TRUE (isChild (editor, editor.heatLight));
    for (auto& button : editor.wordButtons)
        EXPECT_EQ (button.getParentComponent(), nullptr);
    EXPECT_TRUE (editor.driveKnob.isReadoutActive());

    EXPECT_FALSE (editor.noiseImage.isValid());
    EXPECT_FALSE (editor.dissolveMask.isValid());
    EXPECT_EQ (editor.mouthFrameCount, 0);
    // With no page art, no family is counted at all, even though the mouth and drip images are
    // still in the table.
    EXPECT_EQ (editor.dripCount, (std::array<int, 3> {}));
    EXPECT_EQ (editor.crackleSpotCount, (std::array<int, 3> {}));
    EXPECT_FALSE (editor.animator.isTimerRunning());
    EXPECT_FALSE (editor.animator.callback);

    // The selector lists the page's choices as items 1..3.
    ASSERT_EQ (editor.pageSelector.getNumItems(), 3);
    EXPECT_EQ (editor.pageSelector.getItemText (2), "Well");
    EXPECT_EQ (editor.pageSelector.getItemId (2), 3);

    // The frame of the kit paints the panel art over the design area.
    const auto image = paintOf (editor);
    int size = 0;
    const auto* png = BinaryData::getNamedResource ("panel1x_png", size);
    const auto panel = juce::ImageFileFormat::loadFrom (png, (size_t) size);
    // At the default 560 size the design area fills the component at scale 1, so the painted pixel
    // should match the panel image at the same coordinates, within a tolerance of 8 per channel.
    EXPECT_TRUE (sameColour (image.getPixelAt (280, 300), panel.getPixelAt (280, 300), 8));
}

TEST (EditorConstruction, ModeNeedsEveryPageImage)
{
    struct Case
    {
        const char* name;
        PageArt pages;
        bool artMode;
    };
    // The art face needs all three page images. A name that is listed but has no bytes counts the
    // same as a missing name.
    const Case cases[] = {
        { "all three", {}, true },
        { "no panel", { false, true, true, false }, false },
        { "no pageMedium", { true, false, true, false }, false },
        { "no pageWell", { true, true, false, false }, false },
        { "pageWell listed, no bytes", { true, true, false, true }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BrazierProcessor processor;
        BrazierEditor editor (processor, faceArt (c.pages));
        EXPECT_EQ (editor.hasPageArt(), c.artMode);
        // The middle word stands for all three; the heat light is the fallback's counterpart and
        // shows only when the art face does not.
        EXPECT_EQ (isChild (editor, editor.wordButtons[1]), c.artMode);
        EXPECT_EQ (isChild (editor, editor.heatLight), ! c.artMode);
        EXPECT_EQ (editor.animator.isTimerRunning(), c.artMode);
        EXPECT_EQ (editor.noiseImage.isValid(), c.artMode);
    }
}

TEST (EditorConstruction, FamiliesAreCountedUpToTheirFirstGap)
{
    BrazierProcessor processor;
    BrazierEditor editor (processor, faceArt());
    ASSERT_TRUE (editor.hasPageArt());

    // The Rare family counts 0, 1, 2 and stops at the missing 3, so mouthRare4 is never counted.
    EXPECT_EQ (editor.mouthFrameCount, 3);                                // the Rare mouth, 0..2
    EXPECT_EQ (editor.dripCount, (std::array<int, 3> { 1, 2, 0 }));
    EXPECT_EQ (editor.crackleSpotCount, (std::array<int, 3> { 2, 0, 1 }));
    EXPECT_EQ (editor.emberSpotCount, (std::array<int, 3> { 0, 3, 0 }));
}

TEST (EditorConstruction, OpensOnThePageAndDriveTheParametersHold)
{
    BrazierProcessor processor;
    // Both parameters are set before the editor exists, so these checks prove the constructor
    // reads them instead of waiting for a change.
    setPage (processor, 1.0f);
    auto* drive = processor.valueTreeState.getParameter ("drive");
    drive->setValueNotifyingHost (drive->convertTo0to1 (50.0f));

    BrazierEditor editor (processor, faceArt());
    EXPECT_FALSE (editor.wordButtons[0].getToggleState());
    EXPECT_TRUE (editor.wordButtons[1].getToggleState());
    EXPECT_FALSE (editor.wordButtons[2].getToggleState());
    EXPECT_EQ (editor.currentPage, 1);
    EXPECT_EQ (editor.previousPage, 1);
    // Previous and current pages are equal and the progress is complete, so no dissolve plays on
    // opening. The painted values start at their targets with zero velocity, so nothing eases in
    // either.
    EXPECT_EQ (editor.dissolveProgress, 1.0f);

    EXPECT_FLOAT_EQ (editor.driveAmount(), 0.5f);
    EXPECT_FLOAT_EQ (editor.paintedDrive, 0.5f);
    EXPECT_FLOAT_EQ (editor.mouthPosition, 0.4f);
    EXPECT_FLOAT_EQ (editor.paintedMouthPosition, 0.4f);
    EXPECT_EQ (editor.mouthVelocity, 0.0f);
}

TEST (EditorConstruction, StartsFromTheSerialThePublisherHasReached)
{
    BrazierProcessor processor;
    // The serial is stored before construction; the editor adopts it, so blocks published before
    // it opened are not taken as new ones.
    processor.meterSerial.store (1234);
    BrazierEditor editor (processor, faceArt());
    EXPECT_EQ (editor.lastBlockCount, 1234);
    EXPECT_EQ (editor.staleTicks, 0);
    EXPECT_EQ (editor.lastTickMs, 0.0);
}

//==============================================================================
// Layout: golden rectangles computed from the layout document's entries (or the
// built-in fallbacks) times the design scale, rounded, placed in the design area;
// the knobs grow by 6 component pixels after scaling.
TEST (EditorLayout, ArtFaceControlsSitOnTheLayoutDocument)
{
    struct Case
    {
        int width, height;
        Rect drive, blend, rare, medium, well;
    };
    // Letterbox geometry: 1200 x 840 gives an 840 square at x 180, scale 1.5. 700 x 1000 gives a
    // 700 square at y 150, scale 1.25.
    const Case cases[] = {
        { 560, 560, { 228, 83, 83, 83 }, { 323, 249, 48, 48 }, { 45, 473, 116, 51 }, { 196, 473, 170, 51 },
          { 384, 473, 134, 51 } },
        // Letterboxed: 840 x 840 face centred in 1200 x 840; the 6-pixel growth stays 6.
        { 1200, 840, { 525, 128, 119, 119 }, { 668, 376, 66, 66 }, { 247, 710, 174, 77 }, { 475, 710, 255, 77 },
          { 756, 710, 201, 77 } },
        { 700, 1000, { 286, 256, 101, 101 }, { 405, 462, 57, 57 }, { 56, 742, 145, 64 }, { 246, 742, 212, 64 },
          { 480, 742, 167, 64 } },
    };

    BrazierProcessor processor;
    // One editor serves all sizes. Each setSize reruns the layout, so every case starts from the
    // same code path with no state carried over that matters.
    BrazierEditor editor (processor);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        editor.setSize (c.width, c.height);
        EXPECT_EQ (editor.driveKnob.getBounds(), c.drive);
        EXPECT_EQ (editor.blendKnob.getBounds(), c.blend);
        EXPECT_EQ (editor.wordButtons[0].getBounds(), c.rare);
        EXPECT_EQ (editor.wordButtons[1].getBounds(), c.medium);
        EXPECT_EQ (editor.wordButtons[2].getBounds(), c.well);
    }
}

TEST (EditorLayout, ArtFaceWithoutLayoutEntriesUsesTheBuiltInRectangles)
{
    BrazierProcessor processor;
    BrazierEditor editor (processor, faceArt());
    ASSERT_TRUE (editor.hasPageArt());

    EXPECT_EQ (editor.driveKnob.getBounds(), Rect (228, 83, 84, 84));
    EXPECT_EQ (editor.blendKnob.getBounds(), Rect (323, 249, 48, 48));
    for (auto& button : editor.wordButtons)
        EXPECT_TRUE (button.getBounds().isEmpty());   // that word cannot be clicked

    editor.setSize (1200, 840);
    EXPECT_EQ (editor.driveKnob.getBounds(), Rect (525, 128, 119, 119));
}

TEST (EditorLayout, FallbackFaceTakesTheDocumentWhereItHasEntries)
{
    struct Case
    {
        int width, height;
        Rect drive, blend, light, selector;
    };
    // "knob" and "blend" come from the embedded document, "light" and "selector"
    // (which it lacks) from the built-in rectangles.
    const Case cases[] = {
        { 560, 560, { 234, 89, 71, 71 }, { 329, 255, 36, 36 }, { 256, 352, 48, 48 }, { 60, 424, 440, 50 } },
        { 1200, 840, { 531, 134, 107, 107 }, { 674, 382, 54, 54 }, { 564, 528, 72, 72 }, { 270, 636, 660, 75 } },
    };

    BrazierProcessor processor;
    BrazierEditor editor (processor, embeddedWithoutPageWell());
    ASSERT_FALSE (editor.hasPageArt());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        editor.setSize (c.width, c.height);
        EXPECT_EQ (editor.driveKnob.getBounds(), c.drive);
        EXPECT_EQ (editor.blendKnob.getBounds(), c.blend);
        EXPECT_EQ (editor.heatLight.getBounds(), c.light);
        EXPECT_EQ (editor.pageSelector.getBounds(), c.selector);
    }

    // This table lacks pageWell and has no knob entries, so both the fallback face and the
    // built-in fallback rectangles apply.
    BrazierEditor bare (processor, faceArt ({ true, true, false, false }));
    EXPECT_EQ (bare.driveKnob.getBounds(), Rect (130, 56, 260, 260));
    EXPECT_EQ (bare.blendKnob.getBounds(), Rect (400, 232, 96, 96));
}

TEST (EditorLayout, ReadersPlaceDesignRectanglesInTheLetterbox)
{
    BrazierProcessor processor;
    BrazierEditor editor (processor, faceArt());
    editor.setSize (1200, 840);   // design area (180, 0, 840, 840), scale 1.5

    // Each value is scaled by 1.5 and then offset by the design area: x 10 * 1.5 + 180 = 195, y 20
    // * 1.5 + 0 = 30, and the sizes become 45 x 60.
    EXPECT_EQ (editor.designToScreen ({ 10.0f, 20.0f, 30.0f, 40.0f }),
               juce::Rectangle<float> (195.0f, 30.0f, 45.0f, 60.0f));
    EXPECT_EQ (editor.getFaceBounds(), Rect (180, 0, 840, 840));
    // designRect returns the document's raw design units, unscaled and unplaced. An unknown name
    // returns an empty rectangle instead of failing.
    EXPECT_EQ (editor.designRect ("crackleSpotRare1"), juce::Rectangle<float> (20.0f, 10.0f, 0.0f, 0.0f));
    EXPECT_TRUE (editor.designRect ("nothing").isEmpty());

    // The face is a 701 square and its top is (1000 - 701) / 2 = 149.5, placed at 150.
    editor.setSize (701, 1000);   // odd width: the face is 701 wide at (0, 150)
    EXPECT_EQ (editor.getFaceBounds(), Rect (0, 150, 701, 701));

    EXPECT_NE (editor.findArt ("mouthRare0"), nullptr);
    EXPECT_EQ (editor.findArt ("mouthRare3"), nullptr);
    // A stage lookup builds the name without an index, so it finds page art such as pageWell for
    // stage 2, but never an indexed family image such as dripMedium0.
    EXPECT_EQ (editor.findStageArt ("drip", 1), nullptr);   // families carry an index
    EXPECT_EQ (editor.findStageArt ("page", 2), editor.findArt ("pageWell"));
}

TEST (EditorLayout, ArtFacePaintsTheLetterboxInTheBackgroundColour)
{
    BrazierProcessor processor;
    BrazierEditor editor (processor, faceArt());
    // An 800 x 560 editor holds a 560 face at x 120, so x 5 and x 795 fall in the bars on either
    // side.
    editor.setSize (800, 560);
    const auto image = paintOf (editor);
    EXPECT_EQ (image.getPixelAt (5, 280), kiln::palette::background);
    EXPECT_EQ (image.getPixelAt (795, 10), kiln::palette::background);
}

//==============================================================================
TEST (EditorWordButtons, FollowThePageFromEverySource)
{
    BrazierProcessor processor;
    BrazierEditor editor (processor, faceArt());
    // Encodes the three toggle states as one string such as "100", so each check compares the
    // whole set at once.
    const auto onButtons = [&]
    {
        juce::String s;
        for (auto& b : editor.wordButtons)
            s << (b.getToggleState() ? "1" : "0");
        return s;
    };
    EXPECT_EQ (onButtons(), "100");

    setPage (processor, 2.0f);                                       // message thread: at once
    EXPECT_EQ (onButtons(), "001");

    std::thread host ([&] { setPage (processor, 1.0f); });            // a host thread: through the loop
    host.join();
    EXPECT_TRUE (pumpUntil ([&] { return onButtons() == "010"; }));

    // A restored state reaches them too.
    auto state = processor.valueTreeState.copyState();
    // The restored tree is edited at the property level, so this path bypasses the parameter
    // object and still has to reach the buttons.
    state.getChildWithProperty ("id", "page").setProperty ("value", 0.0f, nullptr);
    processor.valueTreeState.replaceState (state);
    EXPECT_TRUE (pumpUntil ([&] { return onButtons() == "100"; }));
}

TEST (EditorWordButtons, AClickSetsThePageInOneGestureAndTheSelectedWordSendsNothing)
{
    BrazierProcessor processor;
    BrazierEditor editor (processor, faceArt());
    ParameterCounter counter (*processor.valueTreeState.getParameter ("page"));

    click (editor.wordButtons[2]);
    EXPECT_EQ (editor.currentPageIndex(), 2);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_EQ (counter.changes, 1);
    EXPECT_TRUE (editor.wordButtons[2].getToggleState());
    EXPECT_FALSE (editor.wordButtons[0].getToggleState());

    // Clicking the word that is already selected must start no gesture and send no value, so all
    // three counts stay at 1.
    click (editor.wordButtons[2]);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_EQ (counter.changes, 1);
    EXPECT_TRUE (editor.wordButtons[2].getToggleState());   // the click does not toggle it off
}

TEST (EditorWordButtons, SelectorAdvancesThePageInTheFallbackFace)
{
    BrazierProcessor processor;
    BrazierEditor editor (processor, faceArt ({ true, true, false, false }));
    // Page 0 shows as id 1, since ids are the page index plus one.
    EXPECT_EQ (editor.pageSelector.getSelectedId(), 1);

    setPage (processor, 2.0f);
    EXPECT_TRUE (pumpUntil ([&] { return editor.pageSelector.getSelectedId() == 3; }));
}

//==============================================================================
TEST (EditorNoise, TwoEditorsBuildTheSameNoiseFromTheSeed)
{
    // The three editors differ in art table and in processor. Matching noise shows it depends only
    // on the fixed seed.
    BrazierProcessor processorA, processorB;
    BrazierEditor first (processorA, faceArt());
    BrazierEditor second (processorA);
    BrazierEditor third (processorB);

    EXPECT_TRUE (sameImage (first.noiseImage, second.noiseImage));
    EXPECT_TRUE (sameImage (first.noiseImage, third.noiseImage));

    // The lattices are the source's first 64 + 225 + 841 draws; particles draw next.
    juce::Random reference (3342);
    for (int i = 0; i < 64 + 225 + 841; ++i)
        reference.nextFloat();
    EXPECT_EQ (first.random.nextInt(), reference.nextInt());
}

TEST (EditorNoise, NoiseSpansTheByteRangeAndMatchesItsGoldenValues)
{
    BrazierProcessor processor;
    BrazierEditor editor (processor, faceArt());
    // Each pixel of a SingleChannel image is a single byte, so dereferencing the pixel pointer
    // reads the noise value directly.
    const juce::Image::BitmapData pixels (editor.noiseImage, juce::Image::BitmapData::readOnly);

    int low = 255, high = 0;
    // A row-major rolling hash that multiplies by 31 and wraps in uint32, so any changed value or
    // any change in order alters it.
    juce::uint32 checksum = 0;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 140; ++x)
        {
            const int v = *pixels.getPixelPointer (x, y);
            low = juce::jmin (low, v);
            high = juce::jmax (high, v);
            checksum = checksum * 31u + (juce::uint32) v;
        }
    // The normalisation must stretch the noise to the full byte range, reaching both 0 and 255.
    EXPECT_EQ (low, 0);
    EXPECT_EQ (high, 255);

    // Golden values, checked once against an independent single-precision model of
    // the noise (seeded generator, three smoothstep octaves, normalisation). To
    // regenerate after a deliberate change of the noise, print `checksum` and the
    // three samples from this test and paste them here.
    EXPECT_EQ (checksum, 79923421u);
    EXPECT_EQ (*pixels.getPixelPointer (0, 0), 55);
    EXPECT_EQ (*pixels.getPixelPointer (70, 35), 128);
    EXPECT_EQ (*pixels.getPixelPointer (139, 139), 114);
}
