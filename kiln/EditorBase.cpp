/*
 * Lays out and paints a product editor around a fixed design size that is scaled uniformly into
 * the largest centred rectangle of the same aspect ratio. Every placement goes through
 * getDesignArea and getDesignScale: art layout rectangles, the content area, the logo badge and
 * the drawn header. resized stores the scale in the shared art bundle, places the about panel and
 * the logo, then hands the content rectangle to the subclass's layoutControls. paint chooses panel
 * art over a backdrop, or falls back to a text header. The about panel is created on the first
 * logo click and kept afterwards.
 */
#include "kiln/EditorBase.h"

#include "kiln/Fonts.h"
#include "kiln/Palette.h"

#include <cmath>

namespace kiln
{
    namespace
    {
        // The empty source of an editor without art: every source like it shares
        // one empty store.
        const ArtSource noArt {};
    }

    // Members initialise in declaration order, so artCache is set before bundle reads a store from
    // it.
    EditorBase::EditorBase (juce::AudioProcessor& owner, const ProductInfo& productInfo, const ArtSource& art,
                            int width, int height)
        : juce::AudioProcessorEditor (owner),
          artCache (ArtStoreCache::getShared()),
          bundle (*artCache->getStore (art)),
          logo (productInfo.maker),
          designWidth (width),
          designHeight (height),
          product (productInfo)
    {
        // The look-and-feel gets the bundle before it is installed, so any component it draws from
        // then on can find the art.
        lookAndFeel.bundle = &bundle;
        setLookAndFeel (&lookAndFeel);

        logo.bundle = &bundle;
        logo.setTitle (product.maker);
        logo.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        logo.onClick = [this] { logoClicked(); };
        // Added hidden; resized shows it only when the bundle has "logo" art.
        addChildComponent (logo);

        // Opaque is correct because paint always fills the whole editor with the background colour
        // first.
        setOpaque (true);
    }

    // Delegates with the shared empty source, so every drawing falls back to plain output.
    EditorBase::EditorBase (juce::AudioProcessor& owner, const ProductInfo& productInfo, int width, int height)
        : EditorBase (owner, productInfo, noArt, width, height)
    {
    }

    EditorBase::~EditorBase()
    {
        // No component, the about panel included, may refer to the kit look-and-feel
        // once it is gone; the members then go in reverse order, the bundle before
        // the share in the art cache.
        setLookAndFeel (nullptr);
    }

    // Does nothing by default; a subclass without controls need not override it.
    void EditorBase::layoutControls (juce::Rectangle<int>) {}

    void EditorBase::setUpResizing()
    {
        setResizable (true, true);
        // The design size is the minimum, so the scale never drops below 1; setSize then triggers
        // resized.
        setResizeLimits (designWidth, designHeight, maximumSize, maximumSize);
        setSize (designWidth, designHeight);
    }

    //==============================================================================
    juce::Rectangle<int> EditorBase::getDesignArea() const
    {
        const int w = getWidth();
        const int h = getHeight();
        if (designWidth <= 0 || designHeight <= 0)
            return { 0, 0, w, h };

        // The smaller of the two ratios fits the design in both directions: a 400 by 300 design in
        // a 1000 by 600 window gives min (2.5, 2) = 2, an 800 by 600 area at x 100, y 0.
        const float f = juce::jmin ((float) w / (float) designWidth, (float) h / (float) designHeight);
        const int areaWidth = juce::roundToInt (f * (float) designWidth);
        const int areaHeight = juce::roundToInt (f * (float) designHeight);
        return { w / 2 - areaWidth / 2, h / 2 - areaHeight / 2, areaWidth, areaHeight };
    }

    float EditorBase::getDesignScale() const
    {
        if (designWidth <= 0)
            return 1.0f;
        // Uses the rounded area width, so the scale can differ slightly from the raw ratio in
        // getDesignArea.
        return (float) getDesignArea().getWidth() / (float) designWidth;
    }

    juce::Rectangle<int> EditorBase::layoutBounds (const juce::String& name, juce::Rectangle<float> fallback) const
    {
        const auto r = bundle.json.layoutRect (name, fallback);
        const float s = getDesignScale();
        const auto area = getDesignArea();
        // Scales the design rectangle and offsets it by the area's origin: (10, 20, 100, 50) at
        // scale 2 in an area at x 100, y 0 gives (120, 40, 200, 100).
        return { area.getX() + juce::roundToInt (r.getX() * s), area.getY() + juce::roundToInt (r.getY() * s),
                 juce::roundToInt (r.getWidth() * s), juce::roundToInt (r.getHeight() * s) };
    }

    juce::Rectangle<int> EditorBase::getContentBounds() const
    {
        // With panel art or an explicit "content" rectangle the art documents decide; the fallback
        // matches the computed path below, a 30-pixel header and 12-pixel margins.
        if (holdsArt (bundle.panel) || bundle.json.hasLayoutRect ("content"))
            return layoutBounds ("content", juce::Rectangle<int> (12, 30, designWidth - 24, designHeight - 42).toFloat());

        const float s = getDesignScale();
        const auto area = getDesignArea();
        const int header = juce::roundToInt (30.0f * s);
        const int margin = juce::roundToInt (12.0f * s);
        // The jmax calls keep the size at zero or above when the window is too small for the
        // header and margins.
        return { area.getX() + margin, area.getY() + header + margin,
                 juce::jmax (0, area.getWidth() - 2 * margin),
                 juce::jmax (0, juce::jmax (0, area.getHeight() - header) - 2 * margin) };
    }

    juce::Rectangle<int> EditorBase::getLogoBounds() const
    {
        // The "logo" rectangle is used only together with panel art; otherwise the badge is a 24
        // by 24 design-pixel square whose right edge sits 12 design pixels from the design's right
        // edge, 3 down from the top.
        if (holdsArt (bundle.panel) && bundle.json.hasLayoutRect ("logo"))
            return layoutBounds ("logo", {});

        const float s = getDesignScale();
        const auto area = getDesignArea();
        return { area.getX() + juce::roundToInt (s * ((float) designWidth - 36.0f)),
                 area.getY() + juce::roundToInt (3.0f * s),
                 juce::roundToInt (24.0f * s), juce::roundToInt (24.0f * s) };
    }

    //==============================================================================
    void EditorBase::resized()
    {
        // Stored before anything is placed or painted, so art drawn afterwards uses the current
        // scale.
        bundle.scale = getDesignScale();

        if (aboutPanel != nullptr)
            aboutPanel->setBounds (getLocalBounds());

        if (holdsArt (bundle.find ("logo")))
        {
            logo.setVisible (true);
            logo.setBounds (getLogoBounds());
        }
        else
        {
            logo.setVisible (false);
        }

        // Called last, so the subclass sees the logo already placed and the scale already updated.
        layoutControls (getContentBounds());
    }

    void EditorBase::paint (juce::Graphics& g)
    {
        g.fillAll (palette::background);

        if (holdsArt (bundle.panel))
            paintArtFace (g, getDesignArea().toFloat());
        else
            paintHeader (g);
    }

    void EditorBase::paintArtFace (juce::Graphics& g, juce::Rectangle<float> area)
    {
        // The backdrop is painted first so that the panel lies on top of it.
        paintBackdrop (g);
        if (area.isEmpty())
            return;

        const float scale = bundle.imageScale (g);
        bundle.panel->draw (g, area, scale, juce::RectanglePlacement::stretchToFit);
        // Lettering is optional and drawn over the panel in the same rectangle.
        if (holdsArt (bundle.lettering))
            bundle.lettering->draw (g, area, scale, juce::RectanglePlacement::stretchToFit);
    }

    void EditorBase::paintHeader (juce::Graphics& g)
    {
        const float s = getDesignScale();
        const auto area = getDesignArea();
        const int headerHeight = juce::roundToInt (30.0f * s);
        const int margin = juce::roundToInt (12.0f * s);
        // The header's height is clamped to the area's height, so a very flat area still gives a
        // valid rectangle.
        juce::Rectangle<int> header (area.getX() + margin, area.getY(), juce::jmax (0, area.getWidth() - 2 * margin),
                                     juce::jmax (0, juce::jmin (headerHeight, area.getHeight())));

        g.setColour (palette::text);
        g.setFont (makeBoldFont (16.0f * s));
        g.drawText (product.name, header, juce::Justification::centredLeft, true);

        // The version stays clear of the badge.
        if (logo.isVisible())
            header.setRight (logo.getX() - juce::roundToInt (6.0f * s));

        g.setColour (palette::textDim);
        g.setFont (makeFont (12.0f * s));
        g.drawText ("v" + product.version, header, juce::Justification::centredRight, true);

        g.setColour (palette::outline);
        // A divider along the header's bottom edge, across its full width.
        g.drawHorizontalLine (header.getBottom(), (float) header.getX(), (float) header.getRight());
    }

    void EditorBase::paintBackdrop (juce::Graphics& g)
    {
        auto* backdrop = bundle.find ("backdrop");
        if (! holdsArt (backdrop))
            return;

        const auto& image = backdrop->getImage (bundle.imageScale (g));
        if (! image.isValid())
            return;

        // The tile starts at the window origin and covers the whole window, the letterbox bars
        // included.
        g.setTiledImageFill (image, 0, 0, 1.0f);
        g.fillAll();

        const auto local = getLocalBounds().toFloat();
        const auto area = getDesignArea().toFloat();
        const float windowHalfDiagonal = std::hypot (local.getWidth(), local.getHeight()) / 2.0f;
        const float areaHalfDiagonal = std::hypot (area.getWidth(), area.getHeight()) / 2.0f;
        // The vignette is drawn only when the window's half diagonal is more than about 2% larger
        // than the area's, that is, when there are visible bars around the design.
        if (areaHalfDiagonal * 1.02f >= windowHalfDiagonal)
            return;

        const auto centre = local.getCentre();
        juce::ColourGradient vignette (juce::Colours::transparentBlack, centre.x, centre.y,
                                       juce::Colours::black.withAlpha ((juce::uint8) 0x4d),
                                       centre.x, centre.y + windowHalfDiagonal, true);
        // The transparent stop sits at the area's share of the radius, so darkening starts only
        // outside the design: half diagonals of 500 and 1000 put it at 0.5. jlimit keeps the stop
        // strictly between 0 and 1.
        vignette.addColour (juce::jlimit (0.001, 0.999, (double) (areaHalfDiagonal / windowHalfDiagonal)),
                            juce::Colours::transparentBlack);
        g.setGradientFill (vignette);
        g.fillAll();
    }

    void EditorBase::logoClicked()
    {
        if (aboutPanel == nullptr)
        {
            // Created on the first click only and reused after that; the destructor clears the
            // look-and-feel before the panel goes.
            aboutPanel = std::make_unique<AboutPanel> (product);
            addChildComponent (*aboutPanel);
        }

        // Bounds are set again on every opening, and toFront with true also gives the panel
        // keyboard focus.
        aboutPanel->setBounds (getLocalBounds());
        aboutPanel->setVisible (true);
        aboutPanel->toFront (true);
    }

    //==============================================================================
    void EditorBase::LogoBadge::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                             bool shouldDrawButtonAsDown)
    {
        auto* art = bundle != nullptr ? bundle->find ("logo") : nullptr;
        // Without "logo" art the badge draws nothing, though it still takes clicks.
        if (! holdsArt (art))
            return;

        auto r = getLocalBounds().toFloat();
        if (shouldDrawButtonAsDown)
        {
            // The pressed look shrinks the art by 4% of the width on each side.
            const float inset = 0.04f * r.getWidth();
            r = { r.getX() + inset, r.getY() + inset,
                  juce::jmax (0.0f, r.getWidth() - 2.0f * inset), juce::jmax (0.0f, r.getHeight() - 2.0f * inset) };
        }

        art->draw (g, r, bundle->imageScale (g), juce::RectanglePlacement::stretchToFit);

        // The hover glow is drawn only when not pressed, so the two looks never stack.
        if (shouldDrawButtonAsHighlighted && ! shouldDrawButtonAsDown)
        {
            g.setColour (juce::Colours::white.withAlpha (0.08f));
            g.fillEllipse (r);
        }

        if (hasKeyboardFocus (false))
        {
            g.setColour (palette::accent);
            // The focus ring is inset by one pixel so that its stroke stays inside the bounds.
            g.drawEllipse (r.getX() + 1.0f, r.getY() + 1.0f, juce::jmax (0.0f, r.getWidth() - 2.0f),
                           juce::jmax (0.0f, r.getHeight() - 2.0f), 1.5f);
        }
    }
}
