// brazier-artgen: draws the Brazier face art from the layout document.
//
//   brazier-artgen --layout art/art.json --common common/art/common.json --out <dir> [--review <dir>]
//
// Writes <dir>/art/<stem>@<n>x.png for the 175 product stems and <dir>/common/logo@<n>x.png,
// each image its layout rectangle times n in pixels, n = 1, 2, 3, every scale drawn afresh
// from the same scene. With --review it also writes a contact sheet and composites of each
// page at rest and driven, for people to look at. The output depends only on the two
// documents and this program: no clock, no system fonts, no randomness beyond fixed seeds.
// From common.json it takes only the knob's turn, which the ticks round the knobs show.

#include "Layout.h"
#include "LayerMasks.h"
#include "Scene.h"

#include "editor/TransformerShake.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace
{
using artgen::KnobSweep;
using artgen::Layout;
using artgen::Scene;
using artgen::keepOnlyNear;
using artgen::keepOnlyNearPaint;
using artgen::pageNames;

// The opaque page pictures, in page order.
const char* const pageArt[3] = { "panel", "pageMedium", "pageWell" };

struct Stem
{
    juce::String name;                      // file stem; by default the layout entry of the same name places it
    juce::String folder;                    // "art" (the product's) or "common" (the maker's shared art)
    juce::Rectangle<float> area;            // face coordinates the image covers
    bool opaque = false;
    std::function<void (juce::Graphics&)> paint;
    juce::Image preview;                    // the 1x image, kept for the review sheet
    juce::Path keptTo;                      // when set, clear everywhere but round this area (see keepOnlyNear)
    std::function<void (juce::Graphics&)> keptToPaint;   // when set, clear everywhere but near what it paints
    float keptToReach = 0.0f;                            // (see keepOnlyNearPaint)
};

std::vector<Stem> makeStems (const Layout& layout, const Scene& scene)
{
    std::vector<Stem> stems;

    // A stem covers the layout rectangle of its own name unless placedBy names another.
    const auto add = [&stems, &layout] (const juce::String& name, bool opaque, std::function<void (juce::Graphics&)> paint,
                                        const juce::String& placedBy = {}, const juce::String& folder = "art")
    {
        stems.push_back ({ name, folder, layout.rect (placedBy.isEmpty() ? name : placedBy), opaque, std::move (paint), {}, {}, {}, 0.0f });
    };

    const auto& s = scene;

    for (int page = 0; page < 3; ++page)
    {
        const juce::String word = pageNames[page];

        add (pageArt[page], true, [&s, page] (juce::Graphics& g) { s.paintBackground (g, page); }, "content");

        for (int j = 0; j < 3; ++j)
        {
            const juce::String letter = juce::String::charToString ((juce::juce_wchar) ('A' + j));
            add ("coals" + letter + word, false, [&s, page, j] (juce::Graphics& g) { s.paintCoals (g, page, j); });
            add ("glisten" + letter + word, false, [&s, page, j] (juce::Graphics& g) { s.paintGlisten (g, page, j); });
        }

        add ("indicator" + word, false, [&s, page] (juce::Graphics& g) { s.paintIndicatorLit (g, page); });

        // The patch hides the resting transformer, valve and cable from under the shaking
        // ones. It is drawn over the glows, so it is the bare page only where those parts
        // paint, widened by the furthest the shake moves them, and clear elsewhere: a
        // whole rectangle of it would cut an unlit box into the lit bowl.
        add ("behind" + word, false, [&s, page] (juce::Graphics& g) { s.paintBackground (g, page, false); });
        stems.back().keptToPaint = [&s, page] (juce::Graphics& g) { s.paintMovingAmp (g, page); };
        stems.back().keptToReach = transformerShake::largestOffset();
        add ("transformer" + word, false, [&s, page] (juce::Graphics& g) { s.paintTransformer (g, page); });
        add ("cable" + word, false, [&s, page] (juce::Graphics& g) { s.paintCable (g, page); });
        add ("valveDim" + word, false, [&s, page] (juce::Graphics& g) { s.paintValveDim (g, page); });
        add ("valveHot" + word, false, [&s, page] (juce::Graphics& g) { s.paintValveHot (g, page); });
        add ("cone" + word, false, [&s, page] (juce::Graphics& g) { s.paintCone (g, page); });

        for (int k = 0; k < 2; ++k)
        {
            add ("eye" + word + juce::String (k), false, [&s, page, k] (juce::Graphics& g) { s.paintEye (g, page, k); });
            add ("pupil" + word + juce::String (k), false, [&s, page, k] (juce::Graphics& g) { s.paintPupil (g, page, k); });
        }

        for (int k = 0; k < 6; ++k)
            add ("flap" + word + juce::String (k), false, [&s, page, k] (juce::Graphics& g) { s.paintFlap (g, page, k); });

        // Every mouth frame shares the page's one mouth rectangle.
        for (int k = 0; k < Scene::mouthFrames; ++k)
            add ("mouth" + word + juce::String (k), false, [&s, page, k] (juce::Graphics& g) { s.paintMouth (g, page, k); }, "mouth" + word);

        for (int k = 0, n = layout.countFamily ("drip" + word); k < n; ++k)
        {
            add ("drip" + word + juce::String (k), false, [&s, page, k] (juce::Graphics& g) { s.paintDrip (g, page, k); });
            // The patch hides the resting drip from under the stretched one. It is drawn
            // over the glows, so it is the bare page only round the drip's own outline and
            // clear elsewhere: a whole rectangle of it would box the drip in unlit page.
            add ("dripBehind" + word + juce::String (k), false, [&s, page, k] (juce::Graphics& g) { s.paintBackground (g, page, true, k); });
            stems.back().keptTo = s.dripOutline (page, k);
        }

        for (int k = 0, n = layout.countFamily ("smoke" + word); k < n; ++k)
            add ("smoke" + word + juce::String (k), false, [&s, page, k] (juce::Graphics& g) { s.paintSmoke (g, page, k); });
    }

    add ("warmRare", false, [&s] (juce::Graphics& g) { s.paintWarm (g); });

    for (int k = 0; k < Scene::mouthFrames; ++k)
        add ("mouthWarm" + juce::String (k), false, [&s, k] (juce::Graphics& g) { s.paintMouthWarm (g, k); }, "mouthRare");

    for (int k = 0, n = layout.countFamily ("flameWell"); k < n; ++k)
        add ("flameWell" + juce::String (k), false, [&s, k] (juce::Graphics& g) { s.paintFlame (g, k); });

    for (int k = 0; k < 4; ++k)
        add ("spark" + juce::String (k), false, [&s, k] (juce::Graphics& g) { s.paintSpark (g, k); });

    for (auto name : { "knob", "blend" })
    {
        const auto area = layout.rect (name);
        add (name, false, [&s, area] (juce::Graphics& g) { s.paintKnob (g, area); });
    }

    const auto logoArea = layout.rect ("logo");
    add ("logo", false, [&s, logoArea] (juce::Graphics& g) { s.paintLogo (g, logoArea); }, {}, "common");
    return stems;
}

// The image of a stem at a pixel density: its rectangle times the scale, rounded, with the
// face mapped onto it exactly, so that drawn back into its rectangle it lands where the
// scene had it.
juce::Image render (const Stem& stem, int scale)
{
    // Halves round away from zero (12.5 -> 13), as the layout's stated image sizes do.
    const auto width = juce::jmax (1, (int) std::lround (stem.area.getWidth() * (float) scale));
    const auto height = juce::jmax (1, (int) std::lround (stem.area.getHeight() * (float) scale));
    juce::Image image (stem.opaque ? juce::Image::RGB : juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::translation (-stem.area.getX(), -stem.area.getY())
                        .scaled ((float) width / stem.area.getWidth(), (float) height / stem.area.getHeight()));
    stem.paint (g);

    if (! stem.keptTo.isEmpty())
        keepOnlyNear (image, stem.area, stem.keptTo);

    if (stem.keptToPaint)
        keepOnlyNearPaint (image, stem.area, stem.keptToReach, stem.keptToPaint);

    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream bytes;

    if (! juce::PNGImageFormat().writeImageToStream (image, bytes))
        return false;

    return file.replaceWithData (bytes.getData(), bytes.getDataSize());
}

//==============================================================================
// Review sheet: the layers stacked roughly as the editor's painter stacks them.
void drawLayer (juce::Graphics& g, const Stem* stem, float alpha, juce::AffineTransform transform = {})
{
    if (stem == nullptr || alpha <= 0.0f)
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (transform);
    g.setOpacity (juce::jmin (1.0f, alpha));
    g.drawImage (stem->preview, stem->area, juce::RectanglePlacement::stretchToFit);
}

juce::Image composite (const std::vector<Stem>& stems, const Layout& layout, const KnobSweep& sweep, int page, bool driven)
{
    const auto find = [&stems] (const juce::String& name) -> const Stem*
    {
        for (const auto& stem : stems)
            if (stem.name == name)
                return &stem;

        return nullptr;
    };

    const juce::String word = pageNames[page];
    juce::Image image (juce::Image::RGB, 560, 560, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    drawLayer (g, find (pageArt[page]), 1.0f);

    if (driven)
    {
        if (page == 0)
            drawLayer (g, find ("warmRare"), 0.85f * 0.5f);

        for (auto j : { "A", "B", "C" })
            drawLayer (g, find (juce::String ("coals") + j + word), 0.75f);

        for (auto j : { "A", "B", "C" })
            drawLayer (g, find (juce::String ("glisten") + j + word), 0.7f);

        drawLayer (g, find ("indicator" + word), 0.9f);
        drawLayer (g, find ("behind" + word), 1.0f);
        drawLayer (g, find ("cable" + word), 1.0f,
                   juce::AffineTransform::rotation (0.02f, layout.point ("cableFar" + word).x, layout.point ("cableFar" + word).y));
        const auto shake = juce::AffineTransform::translation (1.5f, -0.6f);
        drawLayer (g, find ("transformer" + word), 1.0f, shake);
        drawLayer (g, find ("valveHot" + word), 0.8f, shake);

        const auto frame = 9;
        drawLayer (g, find ("mouth" + word + juce::String (frame)), 1.0f);
        drawLayer (g, find ("mouth" + word + juce::String (frame + 1)), 0.4f);

        if (page == 0)
            drawLayer (g, find ("mouthWarm" + juce::String (frame)), 0.85f * 0.5f);
    }

    // Eyes with the pupils glancing toward the knob.
    for (int k = 0; k < 2; ++k)
    {
        const auto* eye = find ("eye" + word + juce::String (k));
        const auto* pupil = find ("pupil" + word + juce::String (k));
        drawLayer (g, eye, 1.0f);
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (eye->preview, juce::AffineTransform::scale (eye->area.getWidth() / (float) eye->preview.getWidth(),
                                                                       eye->area.getHeight() / (float) eye->preview.getHeight())
                                              .translated (eye->area.getX(), eye->area.getY()));
        const auto white = layout.rect ("eyeWhite" + word + juce::String (k));
        const auto target = white.getCentre() + juce::Point<float> (white.getWidth() * 0.22f, -white.getHeight() * 0.12f);
        drawLayer (g, pupil, 1.0f, juce::AffineTransform::translation (target - pupil->area.getCentre()));
    }

    if (driven)
    {
        const auto centre = layout.point ("coneCentre" + word);
        drawLayer (g, find ("cone" + word), 1.0f, juce::AffineTransform::scale (1.08f, 1.08f, centre.x, centre.y));

        for (int k = 0; k < 6; ++k)
        {
            const auto pivot = layout.point ("flapPivot" + word + juce::String (k));
            drawLayer (g, find ("flap" + word + juce::String (k)), 1.0f,
                       juce::AffineTransform::rotation ((k % 2 == 0 ? 0.14f : -0.12f), pivot.x, pivot.y));
        }

        for (int k = 0, n = layout.countFamily ("flame" + word); k < n; ++k)
        {
            const auto base = layout.point ("flameBase" + word + juce::String (k));
            const auto shear = (k == 1 ? -0.08f : 0.1f);
            drawLayer (g, find ("flame" + word + juce::String (k)), 1.0f,
                       juce::AffineTransform::translation (-base.x, -base.y)
                           .followedBy (juce::AffineTransform (1.0f, shear, 0.0f, 0.0f, 1.15f, 0.0f))
                           .translated (base.x, base.y));
        }

        for (int k = 0, n = layout.countFamily ("drip" + word); k < n; ++k)
        {
            drawLayer (g, find ("dripBehind" + word + juce::String (k)), 1.0f);
            const auto* drip = find ("drip" + word + juce::String (k));
            juce::Graphics::ScopedSaveState state (g);
            const auto stretch = 1.0f + 0.25f * (float) ((k * 5) % 3) / 2.0f;
            g.drawImage (drip->preview, drip->area.withHeight (drip->area.getHeight() * stretch), juce::RectanglePlacement::stretchToFit);
        }
    }

    for (int k = 0, n = layout.countFamily ("smoke" + word); k < n; ++k)
    {
        const auto* smoke = find ("smoke" + word + juce::String (k));

        if (! driven)
        {
            drawLayer (g, smoke, 1.0f);
            continue;
        }

        for (int i = 0; i < 3; ++i)
        {
            const auto v = std::fmod ((float) i / 3.0f + 0.37f * (float) k + 0.2f, 1.0f);
            const auto grow = 1.0f + 0.35f * v;
            const auto& r = smoke->area;
            const auto placed = juce::Rectangle<float> (r.getX() + (r.getWidth() - grow * r.getWidth()) / 2.0f,
                                                        r.getY() + (r.getHeight() - grow * r.getHeight()) / 2.0f - 40.0f * v,
                                                        grow * r.getWidth(), grow * r.getHeight());
            juce::Graphics::ScopedSaveState state (g);
            g.setOpacity (juce::jmin (v / 0.2f, 1.0f) * (1.0f - v) * 1.2f);
            g.drawImage (smoke->preview, placed, juce::RectanglePlacement::stretchToFit);
        }
    }

    // A few of the particles the editor draws in code, so the sheet shows the whole effect.
    if (driven)
    {
        juce::Random random (3342);
        const auto spots = layout.countFamily ("emberSpot" + word);

        for (int i = 0; i < 14; ++i)
        {
            const auto p = layout.point ("emberSpot" + word + juce::String (random.nextInt (spots)));
            const auto c = juce::Colour (255, 200, 90).interpolatedWith (juce::Colour (220, 60, 20), random.nextFloat());
            g.setColour (c.withAlpha (0.25f));
            g.fillEllipse (p.x - 3.0f, p.y - 8.0f, 6.0f, 6.0f);
            g.setColour (c);
            g.fillEllipse (p.x - 1.2f, p.y - 6.8f, 2.4f, 2.4f);
        }

        for (int k = 0; page == 2 && k < 4; ++k)
        {
            const auto* spark = find ("spark" + juce::String (k));
            const auto from = layout.rect ("sparkFrom");
            const auto at = juce::Point<float> (from.getX() + 10.0f + 14.0f * (float) k, from.getY() - 12.0f - 9.0f * (float) (k % 2));
            drawLayer (g, spark, 1.0f, juce::AffineTransform::translation (at - spark->area.getCentre()));
        }
    }

    // The knobs, turned as the kit turns them, and the maker's badge.
    for (auto [name, amount] : { std::pair<const char*, float> { "knob", driven ? 0.8f : 0.25f }, { "blend", 0.7f } })
    {
        const auto* knob = find (name);
        const auto angle = sweep.radiansAt (amount);
        drawLayer (g, knob, 1.0f, juce::AffineTransform::rotation (angle, knob->area.getCentreX(), knob->area.getCentreY()));
    }

    drawLayer (g, find ("logo"), 1.0f);
    return image;
}

juce::Image contactSheet (const std::vector<Stem>& stems)
{
    constexpr int cell = 96, columns = 16;
    const auto rows = ((int) stems.size() + columns - 1) / columns;
    juce::Image sheet (juce::Image::RGB, columns * cell, rows * cell, true, juce::SoftwareImageType());
    juce::Graphics g (sheet);

    for (size_t i = 0; i < stems.size(); ++i)
    {
        const auto x = (int) (i % columns) * cell, y = (int) (i / columns) * cell;

        for (int cy = 0; cy < cell; cy += 8)
            for (int cx = 0; cx < cell; cx += 8)
            {
                g.setColour (((cx + cy) / 8) % 2 == 0 ? juce::Colour (0xff3a3a3a) : juce::Colour (0xff2a2a2a));
                g.fillRect (x + cx, y + cy, 8, 8);
            }

        g.drawImage (stems[i].preview, juce::Rectangle<int> (x, y, cell, cell).reduced (3).toFloat(), juce::RectanglePlacement::centred);
    }

    return sheet;
}

int fail (const juce::String& message)
{
    std::fprintf (stderr, "brazier-artgen: %s\n", message.toRawUTF8());
    return 1;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::File layoutFile, commonFile, outDir, reviewDir;

    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String option (argv[i]);
        const auto value = juce::File::getCurrentWorkingDirectory().getChildFile (argv[i + 1]);

        if (option == "--layout")      layoutFile = value;
        else if (option == "--common") commonFile = value;
        else if (option == "--out")    outDir = value;
        else if (option == "--review") reviewDir = value;
        else return fail ("unknown option " + option);
    }

    if (layoutFile == juce::File() || commonFile == juce::File() || outDir == juce::File())
        return fail ("usage: brazier-artgen --layout <art.json> --common <common.json> --out <dir> [--review <dir>]");

    Layout layout;
    KnobSweep sweep;
    juce::String error;

    if (! layout.load (layoutFile, error) || ! sweep.load (commonFile, layoutFile, error))
        return fail (error);

    const Scene scene (layout, sweep);
    auto stems = makeStems (layout, scene);

    for (auto folder : { "art", "common" })
        if (! outDir.getChildFile (folder).createDirectory())
            return fail ("cannot create " + outDir.getChildFile (folder).getFullPathName());

    // The 1x images first, on this thread: any entry missing from the layout ends the
    // program here, before the threads start. Then every stem at 2x and 3x is an
    // independent job; the threads only pick the next one.
    std::atomic<bool> failed { false };

    const auto renderAndWrite = [&] (Stem& stem, int scale)
    {
        const auto image = render (stem, scale);

        if (scale == 1)
            stem.preview = image;

        const auto file = outDir.getChildFile (stem.folder).getChildFile (stem.name + "@" + juce::String (scale) + "x.png");

        if (! writePng (image, file))
            failed = true;
    };

    for (auto& stem : stems)
        renderAndWrite (stem, 1);

    std::atomic<int> next { 0 };
    const auto jobCount = (int) stems.size() * 2;

    const auto work = [&]
    {
        for (int job = next++; job < jobCount; job = next++)
            renderAndWrite (stems[(size_t) (job / 2)], job % 2 + 2);
    };

    std::vector<std::thread> threads;
    const auto threadCount = (int) juce::jlimit (1u, 8u, std::thread::hardware_concurrency());

    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back (work);

    for (auto& thread : threads)
        thread.join();

    if (failed)
        return fail ("could not write every image into " + outDir.getFullPathName());

    if (reviewDir != juce::File())
    {
        if (! reviewDir.createDirectory())
            return fail ("cannot create " + reviewDir.getFullPathName());

        writePng (contactSheet (stems), reviewDir.getChildFile ("contact-sheet.png"));

        for (int page = 0; page < 3; ++page)
            for (auto driven : { false, true })
                writePng (composite (stems, layout, sweep, page, driven),
                          reviewDir.getChildFile (juce::String ("composite-") + juce::String (pageNames[page]).toLowerCase()
                                                  + (driven ? "-driven.png" : "-rest.png")));
    }

    return 0;
}
