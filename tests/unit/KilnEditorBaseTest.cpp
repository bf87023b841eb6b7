/*
 * Tests the kit's editor frame. It checks how a design size is letterboxed and scaled into any
 * window, where the header, content and logo land, and how panel and backdrop art are drawn at a
 * density chosen from the combined scale. It also checks how the logo badge opens an about panel
 * that shows product facts and passes the maker's address to a launcher. TestEditor records the
 * rectangle handed to layoutControls and opens up the frame's protected members, so each test can
 * build an editor, resize it, and compare bounds or snapshot pixels. Editors made from one art
 * source must share a single cached store that is freed with the last editor.
 */
#include "kiln/EditorBase.h"
#include "kiln/Palette.h"
#include "processor/BrazierProcessor.h"
#include "support/KilnControlFixture.h"
#include "support/KilnFixtureArt.h"
#include "support/StubProcessor.h"

#include "ProductInfo.h"

#include <gtest/gtest.h>

using kiln_testing::densityColours;
using kiln_testing::FixtureArt;
using kiln_testing::pumpUntil;
using kiln_testing::sameColour;
using kiln_testing::snapshot;

namespace
{
    using kiln_testing::StubProcessor;

    // Default product record for every TestEditor: name, maker, version and the maker's site. The
    // about-panel tests read each field back, and only the site's host appears on the link button.
    const kiln::ProductInfo testProduct { "Gizmo", "Acme Sound", "2.3.4", "https://acme.example/plugins" };

    // A product editor as a subclass writes one, with its hook and the frame's
    // members opened up for the tests.
    struct TestEditor : kiln::EditorBase
    {
        // The 560 x 560 default design matches the other tests' expected geometry; smaller designs
        // are passed to check the minimum size and letterboxing of other ratios.
        TestEditor (juce::AudioProcessor& owner, const kiln::ArtSource& art, int width = 560, int height = 560,
                    const kiln::ProductInfo& info = testProduct)
            : kiln::EditorBase (owner, info, art, width, height)
        {
            // ResizableFromTheDesignSizeTo6000 expects the constrainer and resizable corner to
            // exist right after construction, so resizing is set up here rather than later in each
            // test.
            setUpResizing();
        }

        // Stores the last content rectangle so DrawnHeaderLeavesTheContentBelowIt can check that
        // the hook gets exactly what getContentBounds reports.
        void layoutControls (juce::Rectangle<int> content) override
        {
            lastContent = content;
        }

        using kiln::EditorBase::aboutPanel;
        using kiln::EditorBase::artCache;
        using kiln::EditorBase::bundle;
        using kiln::EditorBase::logo;

        juce::Rectangle<int> lastContent;
    };

    kiln::ArtSource noArt()
    {
        // One static, empty art set serves every test that needs no art; being static, it outlives
        // every editor made from it.
        static FixtureArt art;
        return art.source();
    }

    void click (juce::Button& button)
    {
        int clicks = 0;
        auto previous = button.onClick;
        // The wrapper counts first and then calls the earlier handler, so the button's own action
        // still runs.
        button.onClick = [&] { ++clicks; if (previous) previous(); };
        button.triggerClick();
        // triggerClick delivers the click through the message loop, so the loop is pumped until
        // the wrapper has run.
        pumpUntil ([&] { return clicks > 0; });
        // Restoring the handler stops a later click from wrapping this wrapper, whose captured
        // counter dies when this function returns.
        button.onClick = previous;
    }
}

// The scale is the smaller of the width and height ratios. For example, 800 x 600 gives 600 / 560,
// a 600 x 600 area, and (800 - 600) / 2 = 100 pixels of bar on the left. A zero design size falls
// back to the whole editor at scale 1.
TEST (KilnEditorBase, DesignAreaIsLetterboxedAndCentred)
{
    struct Case
    {
        int designWidth, designHeight, width, height;
        juce::Rectangle<int> area;
        float scale;
    };
    const Case cases[] = {
        { 560, 560, 560, 560, { 0, 0, 560, 560 }, 1.0f },
        { 560, 560, 700, 560, { 70, 0, 560, 560 }, 1.0f },
        { 560, 560, 800, 600, { 100, 0, 600, 600 }, 600.0f / 560.0f },
        { 560, 560, 702, 561, { 71, 0, 561, 561 }, 561.0f / 560.0f },   // each half rounded on its own
        { 560, 560, 999, 1001, { 0, 1, 999, 999 }, 999.0f / 560.0f },
        { 560, 560, 560, 900, { 0, 170, 560, 560 }, 1.0f },
        { 560, 560, 2000, 1000, { 500, 0, 1000, 1000 }, 1000.0f / 560.0f },
        { 560, 560, 6000, 6000, { 0, 0, 6000, 6000 }, 6000.0f / 560.0f },
        { 400, 300, 1000, 1000, { 0, 125, 1000, 750 }, 2.5f },
        { 300, 200, 1001, 500, { 125, 0, 750, 500 }, 2.5f },
        { 0, 560, 700, 500, { 0, 0, 700, 500 }, 1.0f },   // no design: the whole editor
    };

    // A single processor serves all cases; each case builds a fresh editor so no earlier size
    // leaks into the next.
    StubProcessor processor;
    for (const auto& c : cases)
    {
        TestEditor editor (processor, noArt(), c.designWidth, c.designHeight);
        editor.setSize (c.width, c.height);
        EXPECT_EQ (editor.getDesignArea(), c.area) << c.width << " x " << c.height;
        EXPECT_FLOAT_EQ (editor.getDesignScale(), c.scale) << c.width << " x " << c.height;
        // Each resize must also pass the new scale to the art bundle, or art would be drawn at the
        // old size.
        EXPECT_FLOAT_EQ (editor.bundle.scale, c.scale) << "resized keeps the bundle's scale";
    }
}

// At the design size, a 30-pixel header plus a 12-pixel margin gives content at (12, 42), 560 - 24
// wide and 560 - 42 - 12 high. At 800 x 600 both lengths are scaled and rounded, then offset by
// the 100-pixel bar. At 560 x 900 everything shifts down by the 170-pixel bar.
TEST (KilnEditorBase, DrawnHeaderLeavesTheContentBelowIt)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> content;
    };
    const Case cases[] = {
        { 560, 560, { 12, 42, 536, 506 } },
        { 800, 600, { 113, 45, 574, 542 } },   // header r(30 s) = 32, margin r(12 s) = 13
        { 560, 900, { 12, 212, 536, 506 } },
    };

    StubProcessor processor;
    for (const auto& c : cases)
    {
        TestEditor editor (processor, noArt());
        editor.setSize (c.width, c.height);
        EXPECT_EQ (editor.getContentBounds(), c.content);
        EXPECT_EQ (editor.lastContent, c.content) << "the layout hook gets the content bounds";
    }
}

TEST (KilnEditorBase, ResizableFromTheDesignSizeTo6000)
{
    StubProcessor processor;
    TestEditor editor (processor, noArt());

    EXPECT_EQ (editor.getWidth(), 560);
    EXPECT_EQ (editor.getHeight(), 560);
    EXPECT_TRUE (editor.isResizable());
    EXPECT_NE (editor.resizableCorner, nullptr);

    auto* limits = editor.getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 560);
    EXPECT_EQ (limits->getMinimumHeight(), 560);
    EXPECT_EQ (limits->getMaximumWidth(), 6000);
    EXPECT_EQ (limits->getMaximumHeight(), 6000);
    // A zero aspect ratio lets the window take any shape; letterboxing keeps the design's
    // proportions instead.
    EXPECT_EQ (limits->getFixedAspectRatio(), 0.0);   // any shape: the design area keeps the ratio

    TestEditor small (processor, noArt(), 300, 200);
    EXPECT_EQ (small.getConstrainer()->getMinimumWidth(), 300);
    EXPECT_EQ (small.getConstrainer()->getMinimumHeight(), 200);
    // The smaller design also sets the editor's starting size, not just its minimum.
    EXPECT_EQ (small.getBounds(), juce::Rectangle<int> (0, 0, 300, 200));
}

// The density is picked from snapshot scale times design scale. 1120 pixels at scale 1 gives 2, so
// the 2x image is used. 600 pixels at scale 2 gives about 2.14, which already takes the 3x image.
TEST (KilnEditorBase, PanelArtDensityFollowsTheDisplayScale)
{
    FixtureArt art;
    art.png ("panel1x_png", 8, 8, densityColours[1])
       .png ("panel2x_png", 16, 16, densityColours[2])
       .png ("panel3x_png", 24, 24, densityColours[3]);
    StubProcessor processor;
    TestEditor editor (processor, art.source());

    // Snapshot scale times design scale picks the density.
    struct Case
    {
        int size;
        float snapshotScale;
        int slot;
    };
    const Case cases[] = { { 560, 1.0f, 1 }, { 560, 2.0f, 2 }, { 560, 3.0f, 3 }, { 1120, 1.0f, 2 }, { 600, 2.0f, 3 } };
    for (const auto& c : cases)
    {
        editor.setSize (c.size, c.size);
        const auto image = snapshot (editor, c.snapshotScale);
        // The centre is measured in the snapshot's own pixels, so the editor size is multiplied by
        // the snapshot scale before halving.
        const auto centre = juce::roundToInt ((float) c.size * c.snapshotScale / 2.0f);
        EXPECT_TRUE (sameColour (image.getPixelAt (centre, centre), densityColours[c.slot]))
            << c.size << " px at snapshot scale " << c.snapshotScale;
    }

    // Letterbox bars take the background colour.
    editor.setSize (800, 560);
    const auto wide = snapshot (editor);
    EXPECT_TRUE (sameColour (wide.getPixelAt (50, 280), kiln::palette::background));
    EXPECT_TRUE (sameColour (wide.getPixelAt (400, 280), densityColours[1]));
}

// Layout entries are in design units and scale with the design area. At 1220 x 1120 the scale is 2
// and the area starts at x 50, so the logo at 510 lands at 1070 with size 88. Without panel art
// the content entry still applies but the logo takes the header badge's place. Without entries, a
// fallback content rectangle is used.
TEST (KilnEditorBase, LayoutEntriesPlaceContentAndLogo)
{
    const auto layout = R"({"layout": {"content": [0, 0, 560, 560], "logo": [510, 510, 44, 44]}})";
    FixtureArt withPanel, withoutPanel, panelOnly;
    withPanel.png ("panel1x_png", 4, 4, juce::Colours::grey).png ("logo1x_png", 4, 4, juce::Colours::white)
        .json ("art_json", layout);
    withoutPanel.png ("logo1x_png", 4, 4, juce::Colours::white).json ("art_json", layout);
    panelOnly.png ("panel1x_png", 4, 4, juce::Colours::grey).png ("logo1x_png", 4, 4, juce::Colours::white);

    struct Case
    {
        const char* what;
        // A reference lets the five cases share the three art sets instead of copying them.
        FixtureArt& art;
        int width, height;
        juce::Rectangle<int> content, logo;
    };
    const Case cases[] = {
        { "panel and entries", withPanel, 560, 560, { 0, 0, 560, 560 }, { 510, 510, 44, 44 } },
        { "panel and entries, scaled", withPanel, 1220, 1120, { 50, 0, 1120, 1120 }, { 1070, 1020, 88, 88 } },
        { "entries without panel: the logo's is not used", withoutPanel, 560, 560,
          { 0, 0, 560, 560 }, { 524, 3, 24, 24 } },
        { "panel without entries: fallback content", panelOnly, 560, 560, { 12, 30, 536, 518 }, { 524, 3, 24, 24 } },
        { "panel without entries, scaled", panelOnly, 1120, 1120, { 24, 60, 1072, 1036 }, { 1048, 6, 48, 48 } },
    };

    StubProcessor processor;
    for (const auto& c : cases)
    {
        TestEditor editor (processor, c.art.source());
        editor.setSize (c.width, c.height);
        EXPECT_EQ (editor.getContentBounds(), c.content) << c.what;
        EXPECT_EQ (editor.getLogoBounds(), c.logo) << c.what;
        EXPECT_TRUE (editor.logo.isVisible()) << c.what;
        EXPECT_EQ (editor.logo.getBounds(), c.logo) << c.what;
    }
}

// The badge sits at x 524 in the header, so the rule must end 6 pixels before it. x 510 is still
// on the rule and x 530 is past its end.
TEST (KilnEditorBase, HeaderRuleStopsShortOfTheBadge)
{
    FixtureArt withLogo;
    withLogo.png ("logo1x_png", 4, 4, juce::Colours::white);
    StubProcessor processor;

    TestEditor plain (processor, noArt());
    TestEditor badged (processor, withLogo.source());
    EXPECT_FALSE (plain.logo.isVisible());
    EXPECT_TRUE (badged.logo.isVisible());

    // The rule lies at the header's bottom (y 30), 12 design pixels in from each side.
    const auto plainImage = snapshot (plain);
    const auto badgedImage = snapshot (badged);
    EXPECT_TRUE (sameColour (plainImage.getPixelAt (100, 30), kiln::palette::outline));
    EXPECT_TRUE (sameColour (plainImage.getPixelAt (540, 30), kiln::palette::outline));
    // x 5 falls inside the 12-pixel side inset, and (280, 300) is plain body below the header.
    EXPECT_TRUE (sameColour (plainImage.getPixelAt (5, 30), kiln::palette::background));
    EXPECT_TRUE (sameColour (plainImage.getPixelAt (280, 300), kiln::palette::background));

    // With the badge at x 524 the rule ends at 524 - 6.
    EXPECT_TRUE (sameColour (badgedImage.getPixelAt (510, 30), kiln::palette::outline));
    EXPECT_TRUE (sameColour (badgedImage.getPixelAt (530, 30), kiln::palette::background));
}

// The backdrop fills only what lies outside the design area. At 1400 x 560 the design area spans x
// 420 to 980, so x 400 is backdrop near the middle and the corner is backdrop darkened by the
// vignette.
TEST (KilnEditorBase, BackdropIsTiledWithAVignetteOnlyBeyondTheDesignArea)
{
    const juce::Colour tile (0xff608040u);
    FixtureArt art;
    art.png ("panel1x_png", 4, 4, juce::Colours::grey).png ("backdrop1x_png", 8, 8, tile);
    StubProcessor processor;
    TestEditor editor (processor, art.source());

    // At the design's own ratio nothing lies outside the design area, so only the panel shows.
    const auto square = snapshot (editor);   // window of the design's ratio: no vignette
    EXPECT_TRUE (sameColour (square.getPixelAt (280, 280), juce::Colours::grey));

    editor.setSize (1400, 560);
    const auto wide = snapshot (editor);
    EXPECT_TRUE (sameColour (wide.getPixelAt (700, 280), juce::Colours::grey));
    EXPECT_TRUE (sameColour (wide.getPixelAt (400, 280), tile)) << "inside the clear circle";
    const auto corner = wide.getPixelAt (2, 2);
    EXPECT_LT (corner.getBrightness(), tile.getBrightness() - 0.05f) << "darkened toward the corners";
}

//==============================================================================
TEST (KilnAboutPanel, LogoBadgeOpensOnePanelThatCloseHides)
{
    // The about panel is created on the first badge click and kept afterwards, so closing only
    // hides it and a second click shows the same object again.
    FixtureArt art;
    art.png ("logo1x_png", 4, 4, juce::Colours::white);
    StubProcessor processor;
    TestEditor editor (processor, art.source(), 560, 560);

    EXPECT_EQ (editor.logo.getTitle(), "Acme Sound");
    EXPECT_EQ (editor.logo.getButtonText(), "Acme Sound");
    EXPECT_EQ (editor.aboutPanel, nullptr);

    click (editor.logo);
    ASSERT_NE (editor.aboutPanel, nullptr);
    auto* panel = editor.aboutPanel.get();
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (panel->getParentComponent(), &editor);
    EXPECT_EQ (panel->getBounds(), editor.getLocalBounds());
    // A higher child index puts the panel in front of the badge, so it covers the badge while
    // shown.
    EXPECT_GT (editor.getIndexOfChildComponent (panel), editor.getIndexOfChildComponent (&editor.logo)) << "in front";

    click (panel->closeButton);
    EXPECT_FALSE (panel->isVisible());
    EXPECT_EQ (panel->getParentComponent(), &editor);

    click (editor.logo);
    EXPECT_EQ (editor.aboutPanel.get(), panel) << "the same panel again";
    EXPECT_TRUE (panel->isVisible());

    editor.setSize (900, 700);
    // The panel follows later editor resizes, not just the size it had when opened.
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 900, 700)) << "covers the whole editor";
}

// Checks the wording built from the product record: a "Version " prefix, a "Free, from" line
// ending in the maker's name, and a link showing only the site's host.
TEST (KilnAboutPanel, ShowsTheProductFactsItIsGiven)
{
    const kiln::EditorBase::AboutPanel panel (testProduct);
    EXPECT_EQ (panel.titleLabel.getText(), "Gizmo");
    EXPECT_EQ (panel.versionLabel.getText(), "Version 2.3.4");
    EXPECT_EQ (panel.makerLabel.getText(), "Free, from Acme Sound.");
    EXPECT_EQ (panel.linkButton.getButtonText(), "acme.example");
    EXPECT_EQ (panel.linkButton.getTitle(), "Open acme.example");
    EXPECT_EQ (panel.closeButton.getButtonText(), "Close");
    EXPECT_FLOAT_EQ (panel.titleLabel.getFont().getHeight(), 26.0f);
    EXPECT_TRUE (panel.titleLabel.getFont().isBold());
    EXPECT_EQ (panel.versionLabel.findColour (juce::Label::textColourId), kiln::palette::textDim);
    EXPECT_TRUE (panel.isOpaque());
}

// The column is min(300, width - 24) wide and centred, and the rows are stacked 38, 28, 28, then a
// 12 gap, 28, a 4 gap and 28, for 166 in all. At 560 high the top is (560 - 166) / 2 = 197. At 100
// high it is -33, so the column can start above the panel.
TEST (KilnAboutPanel, RowsFormACentredColumn)
{
    struct Case
    {
        int width, height;
        int x, y, column;
    };
    const Case cases[] = {
        { 560, 560, 130, 197, 300 }, { 561, 560, 130, 197, 300 }, { 300, 560, 12, 197, 276 },
        { 560, 100, 130, -33, 300 },
    };

    kiln::EditorBase::AboutPanel panel (testProduct);
    for (const auto& c : cases)
    {
        panel.setSize (c.width, c.height);
        const std::pair<juce::Component*, juce::Rectangle<int>> rows[] = {
            { &panel.titleLabel, { c.x, c.y, c.column, 38 } },
            { &panel.versionLabel, { c.x, c.y + 38, c.column, 28 } },
            { &panel.makerLabel, { c.x, c.y + 66, c.column, 28 } },
            { &panel.linkButton, { c.x, c.y + 106, c.column, 28 } },
            { &panel.closeButton, { c.x, c.y + 138, c.column, 28 } },
        };
        for (const auto& [child, bounds] : rows)
            EXPECT_EQ (child->getBounds(), bounds) << c.width << " x " << c.height;
    }

    // The top rule in accentDeep, at most 3 pixels high.
    panel.setSize (560, 2);
    const auto image = snapshot (panel);
    EXPECT_TRUE (sameColour (image.getPixelAt (10, 1), kiln::palette::accentDeep));
    panel.setSize (560, 560);
    const auto full = snapshot (panel);
    EXPECT_TRUE (sameColour (full.getPixelAt (10, 2), kiln::palette::accentDeep));
    EXPECT_TRUE (sameColour (full.getPixelAt (10, 3), kiln::palette::background));
}

TEST (KilnAboutPanel, LinkHandsTheMakersAddressToTheLauncher)
{
    kiln_testing::RecordingLauncher launcher;
    kiln::EditorBase::AboutPanel panel (testProduct);

    click (panel.linkButton);
    click (panel.linkButton);
    // Each click launches again with the full address, not the host shown on the button; repeats
    // are not merged.
    EXPECT_EQ (launcher.urls, juce::StringArray ({ "https://acme.example/plugins", "https://acme.example/plugins" }));
}

//==============================================================================
TEST (KilnEditorBase, EditorsShareOneStoreFreedWithTheLast)
{
    // Only one fetch of the panel image is expected for both editors, which shows the store is
    // built once and shared.
    FixtureArt art;
    art.png ("panel1x_png", 4, 4, densityColours[1]);
    StubProcessor first, second;

    // A weak pointer watches the cache without keeping it alive, so expiry shows when the last
    // editor let go.
    std::weak_ptr<kiln::ArtStoreCache> cache;
    {
        auto editorA = std::make_unique<TestEditor> (first, art.source());
        auto editorB = std::make_unique<TestEditor> (second, art.source());
        EXPECT_EQ (editorA->artCache, editorB->artCache);
        EXPECT_EQ (editorA->bundle.store, editorB->bundle.store);
        EXPECT_EQ (editorA->bundle.panel, editorB->bundle.panel);
        cache = editorA->artCache;

        // What one editor decodes the other draws without decoding again.
        snapshot (*editorA);
        // Painting editor A decoded the shared panel slot, so editor B sees a valid image without
        // painting.
        EXPECT_TRUE (editorB->bundle.panel->slots[1].image.isValid());

        editorA.reset();
        EXPECT_FALSE (cache.expired()) << "kept while another editor holds it";
        EXPECT_TRUE (sameColour (snapshot (*editorB).getPixelAt (280, 280), densityColours[1]));
    }
    EXPECT_TRUE (cache.expired()) << "freed with the last editor";
    EXPECT_EQ (art.fetches ("panel1x_png"), 1);

    TestEditor again (first, art.source());
    // Once the last editor has freed the cache, a new editor fetches again and starts with
    // undecoded slots.
    EXPECT_EQ (art.fetches ("panel1x_png"), 2) << "a new cache builds the store afresh";
    EXPECT_FALSE (again.bundle.panel->slots[1].image.isValid());
}

TEST (KilnEditorBase, EditorWithoutArtDrawsItsFallbacks)
{
    StubProcessor processor;
    // This constructor takes no art source. The editor must still lay out the drawn header and
    // install the kit's look-and-feel.
    kiln::EditorBase editor (processor, testProduct, 560, 560);
    editor.setSize (560, 560);
    EXPECT_EQ (editor.getContentBounds(), juce::Rectangle<int> (12, 42, 536, 506));
    EXPECT_TRUE (sameColour (snapshot (editor).getPixelAt (100, 30), kiln::palette::outline));
    EXPECT_NE (dynamic_cast<kiln::LookAndFeel*> (&editor.getLookAndFeel()), nullptr);
}

TEST (KilnEditorBase, BrazierProcessorOpensAKitEditor)
{
    FixtureArt art;
    art.png ("panel1x_png", 8, 8, densityColours[1])
       .png ("panel2x_png", 16, 16, densityColours[2])
       .png ("logo1x_png", 4, 4, juce::Colours::white);

    // The product fills the kit's record from its build-time product facts.
    const kiln::ProductInfo product { brazier::productInfo::name, brazier::productInfo::maker,
                                      brazier::productInfo::version, brazier::productInfo::makerSite };
    BrazierProcessor processor;
    TestEditor editor (processor, art.source(), 560, 560, product);

    EXPECT_EQ (editor.getAudioProcessor(), &processor);
    // At snapshot scale 2 the design scale of 1 picks the 2x panel; (560, 560) is the centre of
    // the 1120-pixel image.
    EXPECT_TRUE (sameColour (snapshot (editor, 2.0f).getPixelAt (560, 560), densityColours[2]));

    kiln_testing::RecordingLauncher launcher;
    click (editor.logo);
    ASSERT_NE (editor.aboutPanel, nullptr);
    EXPECT_EQ (editor.aboutPanel->titleLabel.getText(), brazier::productInfo::name);
    EXPECT_EQ (editor.aboutPanel->makerLabel.getText(),
               "Free, from " + juce::String (brazier::productInfo::maker) + ".");
    click (editor.aboutPanel->linkButton);
    EXPECT_EQ (launcher.urls, juce::StringArray (brazier::productInfo::makerSite));
    EXPECT_TRUE (juce::String (brazier::productInfo::makerSite).startsWith ("https://"));
}

TEST (KilnEditorBase, LogoBadgeDrawsItsArtOrNothing)
{
    const juce::Colour red (0xffff0000u);
    FixtureArt art;
    art.png ("logo1x_png", 4, 4, red);
    kiln::ArtStore store (art.source());
    // The default-constructed bundle has no store, so it has no logo art.
    const kiln::ArtBundle withLogo (store), withoutLogo;

    struct Case
    {
        const char* what;
        const kiln::ArtBundle* bundle;
        bool highlighted, down;
        juce::Colour centre, corner;
    };
    // Expected hovered centre: the red art with white at 8 % alpha laid over it.
    const auto washed = red.overlaidWith (juce::Colours::white.withAlpha (0.08f));
    const Case cases[] = {
        { "plain", &withLogo, false, false, red, red },
        { "pressed: shrunk by 4 % a side", &withLogo, false, true, red, juce::Colours::transparentBlack },
        { "hovered: a light wash", &withLogo, true, false, washed, red },
        { "no logo art", &withoutLogo, true, false, juce::Colours::transparentBlack, juce::Colours::transparentBlack },
        { "no bundle", nullptr, true, true, juce::Colours::transparentBlack, juce::Colours::transparentBlack },
    };

    for (const auto& c : cases)
    {
        kiln::EditorBase::LogoBadge badge ("maker");
        badge.bundle = c.bundle;
        badge.setBounds (0, 0, 50, 50);
        // The canvas starts cleared to transparent, so any pixel the badge leaves unpainted reads
        // as transparentBlack.
        juce::Image canvas (juce::Image::ARGB, 50, 50, true);
        juce::Graphics g (canvas);
        // paintButton is called directly with the hover and press flags, so no mouse events or
        // message loop are involved. When pressed, the 4 % inset on a 50-pixel badge is 2 pixels,
        // which leaves (1, 1) unpainted.
        badge.paintButton (g, c.highlighted, c.down);
        EXPECT_TRUE (sameColour (canvas.getPixelAt (25, 25), c.centre)) << c.what;
        EXPECT_TRUE (sameColour (canvas.getPixelAt (1, 1), c.corner)) << c.what;
    }
}
