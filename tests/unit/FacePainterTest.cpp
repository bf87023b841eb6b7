// The face painter on synthetic solid-colour art: layer order, layers skipped when
// their art or layout is missing, the page dissolve, the mouth blend, the pupils
// and the art density at snapshot scales 1, 2 and 3. Each test sets the face state
// directly (no animation tick) and samples pixels of a snapshot of the editor.

#include "editor/BrazierEditor.h"
#include "processor/BrazierProcessor.h"
#include "support/KilnFixtureArt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
    using kiln_testing::sameColour;

    // A face made of solid-colour layers: each named layer gets art at the chosen
    // densities (its rectangle times the density, rounded, as the art generator
    // makes it) and a layout entry, unless told otherwise.
    class FaceFixture
    {
    public:
        // The three page backgrounds are solid in these colours, unless the test
        // gives its own art for them.
        FaceFixture (juce::Colour rare, juce::Colour medium, juce::Colour well, int densityCount = 1)
            : pageColours { rare, medium, well }, densities (densityCount)
        {
        }

        FaceFixture& layer (const std::string& name, juce::Rectangle<float> r, juce::Colour colour)
        {
            return art (name, r, colour).rect (name, r);
        }

        FaceFixture& art (const std::string& name, juce::Rectangle<float> r, juce::Colour colour)
        {
            named.insert (name);
            for (int scale = 1; scale <= densities; ++scale)
                fixture.png (name + std::to_string (scale) + "x_png",
                             juce::jmax (1, (int) std::lround (r.getWidth() * (float) scale)),
                             juce::jmax (1, (int) std::lround (r.getHeight() * (float) scale)), colour);
            return *this;
        }

        // Art in the given colour at each density (one colour per density).
        FaceFixture& artByDensity (const std::string& name, juce::Rectangle<float> r,
                                   const std::vector<juce::Colour>& colours)
        {
            named.insert (name);
            for (int scale = 1; scale <= (int) colours.size(); ++scale)
                fixture.png (name + std::to_string (scale) + "x_png",
                             (int) std::lround (r.getWidth() * (float) scale),
                             (int) std::lround (r.getHeight() * (float) scale), colours[(size_t) scale - 1]);
            return rect (name, r);
        }

        // Art from a picture of the test's own, at 1x.
        FaceFixture& picture (const std::string& name, juce::Rectangle<float> r, const juce::Image& image)
        {
            named.insert (name);
            juce::MemoryOutputStream out;
            juce::PNGImageFormat().writeImageToStream (image, out);
            fixture.bytes (name + "1x_png", out.getMemoryBlock());
            return rect (name, r);
        }

        // An image that is listed and present but does not decode.
        FaceFixture& brokenArt (const std::string& name)
        {
            const char garbage[] = "not a picture at all";
            fixture.bytes (name + "1x_png", juce::MemoryBlock (garbage, sizeof (garbage)));
            return *this;
        }

        FaceFixture& rect (const std::string& name, juce::Rectangle<float> r)
        {
            layout.push_back ("\"" + name + "\":[" + juce::String (r.getX()).toStdString() + ","
                              + juce::String (r.getY()).toStdString() + "," + juce::String (r.getWidth()).toStdString()
                              + "," + juce::String (r.getHeight()).toStdString() + "]");
            return *this;
        }

        FaceFixture& point (const std::string& name, float x, float y) { return rect (name, { x, y, 0.0f, 0.0f }); }

        // Page backgrounds without an alpha channel (opaque PNGs, like the real art)
        // rather than with one.
        FaceFixture& withOpaquePages()
        {
            opaquePages = true;
            return *this;
        }

        kiln::ArtSource source()
        {
            const char* const pages[3] { "panel", "pageMedium", "pageWell" };
            for (int page = 0; page < 3; ++page)
            {
                if (named.count (pages[page]) != 0)
                    continue;
                if (opaquePages)
                {
                    // Without an alpha channel, as the real page art is made.
                    juce::Image picture (juce::Image::RGB, 560, 560, false);
                    picture.clear (picture.getBounds(), pageColours[page]);
                    this->picture (pages[page], { 0.0f, 0.0f, 560.0f, 560.0f }, picture);
                }
                else
                {
                    art (pages[page], { 0.0f, 0.0f, 560.0f, 560.0f }, pageColours[page]);
                }
            }

            std::string text = "{\"layout\":{";
            for (size_t i = 0; i < layout.size(); ++i)
                text += (i > 0 ? "," : "") + layout[i];
            fixture.json ("art_json", text + "}}");
            return fixture.source();
        }

    private:
        kiln_testing::FixtureArt fixture;
        std::vector<std::string> layout;
        std::set<std::string> named;
        juce::Colour pageColours[3];
        int densities;
        bool opaquePages = false;
    };

    // An editor on fixture art, with its processor, quiet until a test sets its state.
    struct Face
    {
        explicit Face (FaceFixture& art) : editor (processor, art.source())
        {
            editor.animator.stopTimer();
        }

        void setParameter (const char* id, float plainValue)
        {
            auto* parameter = processor.valueTreeState.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        }

        juce::Image snapshot (float scale = 1.0f)
        {
            return editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
        }

        BrazierProcessor processor;
        BrazierEditor editor;
    };

    juce::Colour hue (int i, int of) { return juce::Colour::fromHSV ((float) i / (float) of, 0.85f, 0.9f, 1.0f); }

    const juce::Colour rareColour (0xff203040), mediumColour (0xff406020), wellColour (0xff602040);

    // The colour at a design point of a snapshot taken at the given scale.
    juce::Colour at (const juce::Image& image, float x, float y, float scale = 1.0f)
    {
        return image.getPixelAt ((int) (x * scale), (int) (y * scale));
    }

    // An opaque colour stacked over another at an opacity.
    juce::Colour over (juce::Colour below, juce::Colour above, float alpha)
    {
        return below.interpolatedWith (above, alpha);
    }

    ::testing::AssertionResult colourIs (juce::Colour actual, juce::Colour expected, int tolerance = 3)
    {
        if (sameColour (actual, expected, tolerance))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got " << actual.toDisplayString (true) << ", expected "
                                             << expected.toDisplayString (true);
    }
}

//==============================================================================
// Nested squares, one per layer in the painter's order, 12 design units apart: a
// sample in each ring shows that ring's layer only when every later layer is
// drawn over every earlier one.
TEST (FacePainter, LayersStackInTheirFixedOrder)
{
    const std::vector<std::string> order { "warmRare", "coalsARare", "coalsBRare", "coalsCRare",
                                           "glistenARare", "glistenBRare", "glistenCRare", "indicatorRare",
                                           "valveDimRare", "valveHotRare", "mouthRare0", "eyeRare0",
                                           "pupilRare0", "coneRare", "dripBehindRare0", "dripRare0" };
    const int n = (int) order.size();
    const auto ring = [] (int k) { return juce::Rectangle<float> (12.0f * (float) k, 12.0f * (float) k,
                                                                  560.0f - 24.0f * (float) k, 560.0f - 24.0f * (float) k); };

    FaceFixture art (rareColour, mediumColour, wellColour);
    for (int k = 0; k < n; ++k)
        art.layer (order[(size_t) k], ring (k + 1), hue (k, n));
    art.rect ("mouthRare", ring (11)).point ("coneCentreRare", 280.0f, 280.0f);
    Face face (art);

    // Every layer opaque and in place: the pulse at its low point (no growth), no
    // shake (drive 0), the pupil at rest in the middle of its eye.
    auto& e = face.editor;
    e.envelope = 12.0f;
    e.warmth = 2.0f;
    e.flash = 1.0f;
    e.heatGlow = 2.0f;
    e.clock = 0.75f / 11.5f;
    e.mouthPosition = 1.0f;
    e.eyeWeight = 1.0f;
    e.dripCount = { 1, 0, 0 };

    const auto image = face.snapshot();
    EXPECT_TRUE (colourIs (at (image, 6.0f, 280.0f), rareColour)) << "background";
    for (int k = 0; k < n; ++k)
        EXPECT_TRUE (colourIs (at (image, 12.0f * (float) (k + 1) + 6.0f, 280.0f), hue (k, n))) << order[(size_t) k];
}

// While the transformer shakes, the patch behind it, the cable and the moved
// transformer are drawn, and the valves move with it; without shake only the
// valves are drawn, in place.
TEST (FacePainter, ShakeDrawsThePatchAndMovesTheTransformerAndValves)
{
    const juce::Colour behind (0xff808080), transformer (0xffc0a000), valve (0xff00c0c0), cable (0xffe00000);
    FaceFixture art (rareColour, mediumColour, wellColour);
    art.layer ("behindRare", { 20, 300, 200, 200 }, behind)
        .layer ("transformerRare", { 80, 360, 80, 80 }, transformer)
        .layer ("valveDimRare", { 110, 390, 20, 20 }, valve)
        .layer ("cableRare", { 300, 300, 100, 20 }, cable)
        .point ("cableRootRare", 300, 310)
        .point ("cableFarRare", 400, 310);
    Face face (art);
    auto& e = face.editor;
    e.gulp = 2.0f;   // the dim valve fully on

    struct Case { float drive, envelope; bool shaking; };
    for (const auto& c : { Case { 0.0f, 1.0f, false }, Case { 100.0f, 0.0f, false }, Case { 100.0f, 1.0f, true } })
    {
        face.setParameter ("drive", c.drive);
        e.envelope = c.envelope;
        e.clock = 0.3f;
        const auto image = face.snapshot();
        SCOPED_TRACE (c.shaking ? "shaking" : "still");

        EXPECT_EQ (sameColour (at (image, 30.0f, 310.0f), behind), c.shaking);
        EXPECT_EQ (sameColour (at (image, 350.0f, 310.0f), cable), c.shaking);
        EXPECT_EQ (sameColour (at (image, 90.0f, 370.0f), transformer), c.shaking);
        if (! c.shaking)
        {
            EXPECT_TRUE (colourIs (at (image, 111.0f, 391.0f), valve));   // the valve's own corner, unmoved
        }
    }

    // The shaken valve sits on the shaken transformer, off its resting place by the
    // same amount: find the transformer's left edge and the valve's on one row.
    const auto image = face.snapshot();
    const auto firstColumn = [&image] (juce::Colour colour, int row)
    {
        for (int x = 0; x < image.getWidth(); ++x)
            if (sameColour (image.getPixelAt (x, row), colour))
                return x;
        return -1;
    };
    const int transformerShift = firstColumn (transformer, 400) - 80;
    const int valveShift = firstColumn (valve, 400) - 110;
    EXPECT_NE (transformerShift, 0);
    EXPECT_EQ (valveShift, transformerShift);
}

// A layer whose art or layout entry is missing is not drawn; the rest still are.
TEST (FacePainter, LayersWithoutArtOrLayoutAreSkipped)
{
    const juce::Colour coal (0xffff8000), glisten (0xff00ff80), smoke (0xffb0b0b0), spark (0xffffff00),
                       eye (0xffffffff), drip (0xff0040ff);
    FaceFixture art (rareColour, mediumColour, wellColour);
    art.art ("coalsAMedium", { 0, 0, 100, 100 }, coal)             // no layout entry
        .rect ("coalsBMedium", { 100, 0, 100, 100 })              // no art
        .layer ("coalsCMedium", { 200, 0, 100, 100 }, coal)
        .layer ("smokeMedium0", { 0, 120, 60, 60 }, smoke)
        .layer ("smokeMedium2", { 120, 120, 60, 60 }, smoke)      // after the gap at 1: never reached
        .layer ("eyeMedium0", { 0, 300, 60, 40 }, eye)            // no pupil: the pair is skipped
        .layer ("eyeMedium1", { 100, 300, 60, 40 }, eye)
        .layer ("pupilMedium1", { 120, 310, 20, 20 }, coal)
        .art ("spark0", { 0, 0, 20, 20 }, spark)                  // art without its size entry
        .layer ("spark1", { 0, 0, 20, 20 }, spark)
        .layer ("dripMedium1", { 300, 300, 30, 30 }, drip)        // index 0 absent: skipped, 1 drawn
        .layer ("glistenAMedium", { 400, 0, 100, 100 }, glisten);
    Face face (art);
    face.setParameter ("page", 1.0f);
    auto& e = face.editor;
    e.currentPage = e.previousPage = 1;
    e.warmth = 2.0f;        // coal layers fully opaque
    e.eyeWeight = 1.0f;
    e.dripCount = { 0, 2, 0 };
    e.sparks[0] = { 250, 400, 0, 0, 0.1f, 1.0f, 1.0f, 0, 0, 0, true };
    e.sparks[1] = { 350, 400, 0, 0, 0.1f, 1.0f, 1.0f, 0, 0, 1, true };

    const auto image = face.snapshot();
    EXPECT_TRUE (colourIs (at (image, 50, 50), mediumColour)) << "art without layout";
    EXPECT_TRUE (colourIs (at (image, 150, 50), mediumColour)) << "layout without art";
    EXPECT_TRUE (colourIs (at (image, 250, 50), coal));
    EXPECT_TRUE (colourIs (at (image, 450, 50), mediumColour)) << "glisten needs a level";
    EXPECT_TRUE (colourIs (at (image, 30, 150), smoke)) << "resting smoke at full opacity";
    EXPECT_TRUE (colourIs (at (image, 150, 150), mediumColour)) << "the smoke loop ends at its first gap";
    EXPECT_TRUE (colourIs (at (image, 5, 305), mediumColour)) << "eye without its pupil";
    EXPECT_TRUE (colourIs (at (image, 105, 305), eye));
    EXPECT_TRUE (colourIs (at (image, 130, 320), coal)) << "pupil";
    EXPECT_TRUE (colourIs (at (image, 250, 400), mediumColour)) << "spark without a size";
    EXPECT_TRUE (colourIs (at (image, 350, 400), spark));
    EXPECT_TRUE (colourIs (at (image, 315, 315), mediumColour)) << "resting drips need a level";

    e.envelope = 0.01f;
    e.clock = 1.0f;   // the glint is off the sampled spot
    const auto driven = face.snapshot();
    EXPECT_TRUE (colourIs (at (driven, 303, 303), drip)) << "drip 1 after the missing drip 0";
}

//==============================================================================
// The current page opens through the noise mask: none of it at progress 0, the
// darker half of the noise at 0.5, all of it once the dissolve is over. Opaque
// pages are blended by the painter, pages with alpha through a clip: the same.
class FacePainterDissolve : public ::testing::TestWithParam<bool>
{
};

INSTANTIATE_TEST_SUITE_P (PageArt, FacePainterDissolve, ::testing::Values (true, false),
                          [] (const ::testing::TestParamInfo<bool>& page) { return page.param ? "Opaque" : "WithAlpha"; });

TEST_P (FacePainterDissolve, PageDissolvesThroughTheNoiseMask)
{
    FaceFixture art (rareColour, mediumColour, wellColour);
    if (GetParam())
        art.withOpaquePages();
    Face face (art);
    auto& e = face.editor;
    ASSERT_TRUE (e.noiseImage.isValid());

    // The share of the face (outside the knobs) in a colour.
    const auto share = [&e] (const juce::Image& image, juce::Colour colour)
    {
        int count = 0, all = 0;
        for (int y = 0; y < 560; y += 2)
            for (int x = 0; x < 560; x += 2)
            {
                bool covered = false;
                for (auto* child : e.getChildren())
                    covered = covered || (child->isVisible() && child->getBounds().contains (x, y));
                if (covered)
                    continue;
                ++all;
                count += sameColour (image.getPixelAt (x, y), colour, 2) ? 1 : 0;
            }
        return (float) count / (float) all;
    };

    // The share of noise bytes below a level.
    const auto noiseBelow = [&e] (float level)
    {
        const juce::Image::BitmapData noise (e.noiseImage, juce::Image::BitmapData::readOnly);
        int count = 0;
        for (int y = 0; y < 140; ++y)
            for (int x = 0; x < 140; ++x)
                count += (float) *noise.getPixelPointer (x, y) < level ? 1 : 0;
        return (float) count / (140.0f * 140.0f);
    };

    e.previousPage = 0;
    e.currentPage = 1;

    e.dissolveProgress = 0.0f;
    const auto start = face.snapshot();
    EXPECT_FLOAT_EQ (share (start, rareColour), 1.0f);
    {
        const juce::Image::BitmapData mask (e.dissolveMask, juce::Image::BitmapData::readOnly);
        int open = 0;
        for (int y = 0; y < 140; ++y)
            for (int x = 0; x < 140; ++x)
                open += *mask.getPixelPointer (x, y) != 0 ? 1 : 0;
        EXPECT_EQ (open, 0);
    }

    // Half way the threshold is 140.25: bytes below 114.75 are open, above 140.25
    // closed, the band between partly open.
    e.dissolveProgress = 0.5f;
    const auto middle = face.snapshot();
    const float opened = share (middle, mediumColour), closed = share (middle, rareColour);
    EXPECT_GT (opened, noiseBelow (114.75f) - 0.03f);
    EXPECT_LT (opened, noiseBelow (140.25f) + 0.03f);
    EXPECT_GT (closed, 1.0f - noiseBelow (140.25f) - 0.03f);
    EXPECT_GT (opened, 0.1f);
    EXPECT_GT (closed, 0.1f);

    // Where the noise is darkest the new page shows, where brightest the old one.
    int darkest = 255, brightest = 0;
    juce::Point<int> dark, bright;
    {
        const juce::Image::BitmapData noise (e.noiseImage, juce::Image::BitmapData::readOnly);
        for (int y = 1; y < 139; ++y)
            for (int x = 1; x < 139; ++x)
            {
                const int v = *noise.getPixelPointer (x, y);
                if (v < darkest)
                {
                    darkest = v;
                    dark = { x, y };
                }
                if (v > brightest)
                {
                    brightest = v;
                    bright = { x, y };
                }
            }
    }
    EXPECT_TRUE (colourIs (middle.getPixelAt (dark.x * 4 + 2, dark.y * 4 + 2), mediumColour));
    EXPECT_TRUE (colourIs (middle.getPixelAt (bright.x * 4 + 2, bright.y * 4 + 2), rareColour));

    // Just before the end every byte is past its threshold; at the end no mask.
    e.dissolveProgress = 0.9999f;
    EXPECT_GT (share (face.snapshot(), mediumColour), 0.99f);
    e.dissolveProgress = 1.0f;
    EXPECT_FLOAT_EQ (share (face.snapshot(), mediumColour), 1.0f);

    // A dissolve "from" the page shown is no dissolve.
    e.previousPage = 1;
    e.dissolveProgress = 0.0f;
    EXPECT_FLOAT_EQ (share (face.snapshot(), mediumColour), 1.0f);
}

//==============================================================================
// The mouth shows the frame under its position and stacks the next one at the
// fraction; on Rare the warm mouth glows over each frame at 0.85 warmth.
TEST (FacePainter, MouthFramesCrossFade)
{
    const juce::Colour frames[3] { juce::Colour (0xffff0000), juce::Colour (0xff00ff00), juce::Colour (0xff0000ff) };
    const juce::Colour warmColour (0xffffff00);
    const juce::Rectangle<float> mouth (100, 300, 100, 60);

    FaceFixture art (rareColour, mediumColour, wellColour);
    art.rect ("mouthRare", mouth).rect ("mouthMedium", mouth);
    for (int i = 0; i < 3; ++i)
    {
        art.art ("mouthRare" + std::to_string (i), mouth, frames[i]);
        art.art ("mouthMedium" + std::to_string (i), mouth, frames[i]);
        art.art ("mouthWarm" + std::to_string (i), mouth, warmColour);
    }
    Face face (art);
    auto& e = face.editor;
    ASSERT_EQ (e.mouthFrameCount, 3);

    struct Case { int page; float position, warmth; juce::Colour expected; };
    const Case cases[] {
        { 0, 0.0f, 0.0f, rareColour },                              // no mouth at rest
        { 0, -0.2f, 0.0f, rareColour },
        { 0, 0.25f, 0.0f, over (frames[0], frames[1], 0.5f) },      // half way from frame 0 to 1
        { 0, 0.5f, 0.0f, frames[1] },                               // exactly on a frame
        { 0, 0.875f, 0.0f, over (frames[1], frames[2], 0.75f) },
        { 0, 1.0f, 0.0f, frames[2] },
        { 0, 1.2f, 0.0f, frames[2] },
        { 0, 0.5f, 0.5f, over (frames[1], warmColour, 0.425f) },    // the warm mouth on Rare
        { 1, 0.5f, 0.5f, frames[1] },                               // and never elsewhere
    };

    for (const auto& c : cases)
    {
        e.currentPage = e.previousPage = c.page;
        e.mouthPosition = c.position;
        e.warmth = c.warmth;   // the warm glow layer is absent: warmth shows only in the mouth
        const auto image = face.snapshot();
        EXPECT_TRUE (colourIs (at (image, 150, 330), c.expected))
            << "page " << c.page << ", position " << c.position << ", warmth " << c.warmth;
    }
}

//==============================================================================
// The pupils sit in the middle of the eye at rest, follow the pointer inside the
// eye white, are clipped to the painted eye, and shrink on hits: by 30 %, by 15 %
// on Well.
TEST (FacePainter, PupilsFollowAndShrinkInsideTheEye)
{
    const juce::Colour eyeColour (0xffffffff), pupilColour (0xff000000);
    const juce::Rectangle<float> eye (100, 200, 120, 80), pupil (140, 220, 40, 40);   // centred on (160, 240)

    FaceFixture art (rareColour, mediumColour, wellColour);
    for (const std::string page : { "Rare", "Well" })
        art.layer ("eye" + page + "0", eye, eyeColour).layer ("pupil" + page + "0", pupil, pupilColour);
    art.rect ("eyeWhiteWell0", { 120, 210, 80, 60 });
    Face face (art);
    auto& e = face.editor;

    const auto isPupil = [] (const juce::Image& image, float x, float y) { return sameColour (at (image, x, y), juce::Colours::black); };

    // Shrink: the pupil's half width is 20 at rest, 14 at full squint on Rare and
    // 17 on Well; sample at 16 from the centre.
    struct Case { int page; float squint; bool covered; };
    for (const auto& c : { Case { 0, 0.0f, true }, Case { 0, 1.0f, false }, Case { 2, 1.0f, true }, Case { 0, 0.5f, true } })
    {
        e.currentPage = e.previousPage = c.page;
        e.eyeWeight = 1.0f;   // at the centre of the eye white: the pointer is straight ahead
        e.squint = c.squint;
        const auto image = face.snapshot();
        SCOPED_TRACE ("page " + std::to_string (c.page) + ", squint " + std::to_string (c.squint));
        EXPECT_TRUE (isPupil (image, 160, 240));
        EXPECT_EQ (isPupil (image, 160 + 16, 240), c.covered);
        EXPECT_EQ (isPupil (image, 160 - 16.5f, 240), c.covered);
        EXPECT_TRUE (colourIs (at (image, 160 + 22, 240), eyeColour));
    }

    // No eyes before the first tick (weight 0, no squint).
    e.currentPage = e.previousPage = 0;
    e.squint = 0.0f;
    e.eyeWeight = 0.0f;
    EXPECT_TRUE (colourIs (at (face.snapshot(), 105, 205), rareColour));

    // Full weight, pointer to the right: the pupil moves by rx = 60 - 0.75 * 20 = 45
    // in the eye (no eye white on Rare): centre at 205, so its right part (past the
    // eye's edge at 220) is clipped away.
    e.eyeWeight = 1.0f;
    e.eyeFollowX = 1.0f;
    const auto right = face.snapshot();
    EXPECT_TRUE (isPupil (right, 205, 240));
    EXPECT_FALSE (isPupil (right, 160, 240));
    EXPECT_TRUE (colourIs (at (right, 222, 240), rareColour)) << "clipped to the eye";

    // On Well the eye white bounds the travel: rx = 40 - 15 = 25.
    e.currentPage = e.previousPage = 2;
    const auto well = face.snapshot();
    EXPECT_TRUE (isPupil (well, 185, 240));
    EXPECT_FALSE (isPupil (well, 160 + 25 + 22, 240));
}

// An eye whose image is present but does not decode draws nothing and has no
// pupil (there is no alpha to clip it to); the other eye and the later layers are
// drawn as usual.
TEST (FacePainter, UndecodableEyeImageLeavesOutItsPupil)
{
    const juce::Colour pupilColour (0xff000000), coneColour (0xff00ffff);
    FaceFixture art (rareColour, mediumColour, wellColour);
    art.brokenArt ("eyeRare0").rect ("eyeRare0", { 100, 200, 60, 40 })
        .layer ("pupilRare0", { 120, 210, 20, 20 }, pupilColour)
        .layer ("eyeRare1", { 300, 200, 60, 40 }, juce::Colours::white)
        .layer ("pupilRare1", { 320, 210, 20, 20 }, pupilColour)
        .layer ("coneRare", { 400, 400, 40, 40 }, coneColour)
        .point ("coneCentreRare", 420, 420);
    Face face (art);
    auto& e = face.editor;
    e.eyeWeight = 1.0f;
    e.envelope = 0.5f;

    const auto image = face.snapshot();
    EXPECT_TRUE (colourIs (at (image, 130, 220), rareColour));
    EXPECT_TRUE (colourIs (at (image, 330, 220), pupilColour));
    EXPECT_TRUE (colourIs (at (image, 420, 420), coneColour));
}

//==============================================================================
// The art density follows the display: a snapshot at scale 1, 2 or 3 draws the
// 1x, 2x or 3x images, each placed 1:1 on whole pixels (a sharp edge, no blend),
// even where its layout rectangle starts between pixels; between densities the
// layers are resampled to the display size and placed the same way.
TEST (FacePainter, DensityFollowsTheSnapshotScale)
{
    const std::vector<juce::Colour> densities { kiln_testing::densityColours[1], kiln_testing::densityColours[2],
                                                kiln_testing::densityColours[3] };
    const std::vector<juce::Colour> coal { juce::Colour (0xffffff00), juce::Colour (0xff00ffff), juce::Colour (0xffff00ff) };
    const juce::Rectangle<float> coals (100.3f, 100.3f, 50.0f, 50.0f);

    FaceFixture art (rareColour, mediumColour, wellColour, 3);
    art.artByDensity ("panel", { 0, 0, 560, 560 }, densities)   // replaces the plain panel's entries
        .artByDensity ("coalsARare", coals, coal);
    Face face (art);
    face.editor.warmth = 2.0f;

    for (int scale = 1; scale <= 3; ++scale)
    {
        SCOPED_TRACE ("scale " + std::to_string (scale));
        const auto image = face.snapshot ((float) scale);
        ASSERT_EQ (image.getWidth(), 560 * scale);
        EXPECT_TRUE (colourIs (at (image, 20, 20, (float) scale), densities[(size_t) scale - 1]));

        // The layer's left edge, 100.3 design units in, lands on a whole pixel.
        const int edge = (int) std::floor (100.3f * (float) scale + 0.5f);
        const int row = 125 * scale;
        EXPECT_TRUE (colourIs (image.getPixelAt (edge, row), coal[(size_t) scale - 1], 0)) << "sharp first column";
        EXPECT_TRUE (colourIs (image.getPixelAt (edge - 1, row), densities[(size_t) scale - 1], 0)) << "untouched";
    }

    // Between densities (windows of 840 and then 672 px show the 2x art at 1.5 and
    // 1.2 pixels per design unit) a layer at its layout size is resampled once to
    // the display and still lands on whole pixels; the copy follows the window.
    for (const int side : { 840, 672 })
    {
        SCOPED_TRACE ("window " + std::to_string (side));
        face.editor.setSize (side, side);
        const float s = (float) side / 560.0f;
        const auto image = face.snapshot();
        EXPECT_TRUE (colourIs (at (image, 20, 20, s), densities[1]));

        const int edge = (int) std::floor (100.3f * s + 0.5f);
        const int row = (int) (125.0f * s);
        EXPECT_TRUE (colourIs (image.getPixelAt (edge, row), coal[1], 0)) << "sharp first column";
        EXPECT_TRUE (colourIs (image.getPixelAt (edge - 1, row), densities[1], 0)) << "untouched";
        EXPECT_TRUE (colourIs (image.getPixelAt (edge + (int) (50.0f * s) - 1, row), coal[1])) << "last column";
        EXPECT_TRUE (colourIs (image.getPixelAt (edge + (int) (50.0f * s), row), densities[1], 0)) << "past the end";
    }
}

// Display-sized copies are made for the face's size in physical pixels: once the
// window or the display scale changes, the face holds only the copies of its new
// size, as an editor opened at that size does (those of the old size, made from
// another density's images, would otherwise stay while the face is idle).
TEST (FacePainter, CopiesFollowTheFaceSize)
{
    const std::vector<juce::Colour> densities { kiln_testing::densityColours[1], kiln_testing::densityColours[2],
                                                kiln_testing::densityColours[3] };
    const auto copiedAfter = [&densities] (std::vector<std::pair<int, float>> paints)
    {
        FaceFixture art (rareColour, mediumColour, wellColour, 3);
        art.artByDensity ("panel", { 0, 0, 560, 560 }, densities);
        Face face (art);
        for (const auto& [side, scale] : paints)
        {
            face.editor.setSize (side, side);
            face.snapshot (scale);
        }
        return face.editor.faceLayers.copiedBytes();
    };

    // 700 px at 1x shows the 2x art resampled; 1200 px at 1x and 600 px at 2x show
    // the 3x art resampled.
    const auto settled = copiedAfter ({ { 700, 1.0f } });
    EXPECT_GE (settled, (size_t) 700 * 700 * 3);
    EXPECT_EQ (copiedAfter ({ { 1200, 1.0f }, { 700, 1.0f } }), settled) << "after a resize";
    EXPECT_EQ (copiedAfter ({ { 600, 2.0f }, { 700, 1.0f } }), settled) << "after a display scale change";
}

// A large layer that is mostly clear is drawn in pieces (only where it has visible
// pixels): every pixel of it must still be blended exactly once, and the clear
// rest must leave the page untouched.
TEST (FacePainter, MostlyClearLayersBlendEveryPixelOnce)
{
    const juce::Colour dot = juce::Colour (0xffffffff).withAlpha ((juce::uint8) 128);
    juce::Image sparse (juce::Image::ARGB, 300, 300, true);
    const juce::Rectangle<int> dots[] { { 10, 5, 20, 23 }, { 200, 37, 31, 19 }, { 120, 150, 9, 40 }, { 260, 270, 25, 25 } };
    for (const auto& r : dots)
        sparse.clear (r, dot);

    FaceFixture art (rareColour, mediumColour, wellColour);
    art.picture ("coalsARare", { 0, 180, 300, 300 }, sparse);   // clear of the knobs
    Face face (art);
    face.editor.warmth = 2.0f;   // the layer at full opacity

    const auto image = face.snapshot();
    const auto blended = over (rareColour, juce::Colours::white, 128.0f / 255.0f);
    int wrong = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
        {
            bool inDot = false;
            for (const auto& r : dots)
                inDot = inDot || r.contains (x, y);
            if (! sameColour (image.getPixelAt (x, 180 + y), inDot ? blended : rareColour, 2))
                ++wrong;
        }
    EXPECT_EQ (wrong, 0);
}

// The painter's own blend of opaque pages shows the same picture as the
// renderer's clip to the stretched mask, at several points of the dissolve.
TEST (FacePainter, OpaquePageBlendMatchesTheMaskClip)
{
    FaceFixture opaqueArt (rareColour, mediumColour, wellColour), clippedArt (rareColour, mediumColour, wellColour);
    opaqueArt.withOpaquePages();
    Face opaque (opaqueArt), clipped (clippedArt);

    for (const float progress : { 0.2f, 0.5f, 0.8f })
    {
        int differing = 0;
        for (auto* face : { &opaque, &clipped })
        {
            face->editor.previousPage = 2;
            face->editor.currentPage = 0;
            face->editor.dissolveProgress = progress;
        }
        const auto a = opaque.snapshot(), b = clipped.snapshot();
        for (int y = 0; y < 560; ++y)
            for (int x = 0; x < 560; ++x)
                differing += sameColour (a.getPixelAt (x, y), b.getPixelAt (x, y), 3) ? 0 : 1;
        EXPECT_EQ (differing, 0) << "progress " << progress;
    }
}

// Particles are drawn at their design positions: crackle glows at any age, cinders
// and embers only once their age is past 0 (before that they wait unseen).
TEST (FacePainter, ParticlesShowOncePastTheirStart)
{
    FaceFixture art (rareColour, mediumColour, wellColour);
    Face face (art);
    auto& e = face.editor;

    const auto particle = [] (float x, float y, float age)
    {
        Particle q;
        q.x = x;
        q.y = y;
        q.age = age;
        q.size = 5.0f;
        q.alive = true;
        return q;
    };

    e.crackleGlows[0] = particle (50, 400, 0.0f);     // a disc 9 units wide at 85 %
    e.cinders[0] = particle (100, 400, 0.0f);         // waiting
    e.cinders[1] = particle (150, 400, 0.19f);        // a disc 9 units wide at 0.9 sqrt (0.81)
    e.embers[0] = particle (200, 400, -1.5f);         // waiting (its flicker would show)
    e.embers[1] = particle (250, 400, 0.5f);
    e.embers[1].x -= 2.0f * std::sin (4.0f * 0.5f);   // its sway brings it back to 250

    const auto image = face.snapshot();
    EXPECT_TRUE (colourIs (at (image, 50, 400), over (rareColour, juce::Colour (255, 238, 190), 0.85f)));
    EXPECT_TRUE (colourIs (at (image, 100, 400), rareColour));
    EXPECT_TRUE (colourIs (at (image, 150, 400), over (rareColour, juce::Colour (255, 230, 160), 0.81f)));
    EXPECT_TRUE (colourIs (at (image, 200, 400), rareColour));
    EXPECT_FALSE (sameColour (at (image, 250, 400), rareColour, 20));
}
