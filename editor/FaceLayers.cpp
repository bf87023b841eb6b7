#include "editor/FaceLayers.h"

#include "editor/BrazierEditor.h"

namespace
{
    struct FamilyName
    {
        const char* stem;
        bool withPage;
        bool indexed;
    };

    // In the order of FaceFamily.
    constexpr FamilyName familyNames[] {
        { "page", true, false },   // background: "panel" on Rare (below)
        { "warmRare", false, false },
        { "coalsA", true, false }, { "coalsB", true, false }, { "coalsC", true, false },
        { "glistenA", true, false }, { "glistenB", true, false }, { "glistenC", true, false },
        { "indicator", true, false },
        { "behind", true, false }, { "transformer", true, false }, { "cable", true, false },
        { "cableRoot", true, false }, { "cableFar", true, false },
        { "valveDim", true, false }, { "valveHot", true, false },
        { "mouth", true, false },
        { "mouth", true, true },
        { "mouthWarm", false, true },
        { "eye", true, true }, { "eyeWhite", true, true }, { "pupil", true, true },
        { "cone", true, false }, { "coneCentre", true, false },
        { "flap", true, true }, { "flapPivot", true, true },
        { "flameWell", false, true }, { "flameBaseWell", false, true },
        { "drip", true, true }, { "dripBehind", true, true },
        { "smoke", true, true },
        { "spark", false, true },
    };
    static_assert (std::size (familyNames) == (size_t) FaceFamily::count, "one name per family");

    FaceLayer resolve (const kiln::ArtBundle& bundle, const juce::String& name)
    {
        FaceLayer layer;
        const auto* set = bundle.find (name);
        layer.art = kiln::holdsArt (set) ? set : nullptr;
        layer.rect = bundle.json.layoutRect (name, {});
        layer.hasRect = bundle.json.hasLayoutRect (name);
        layer.resolved = true;
        return layer;
    }

    // The alpha byte of every pixel of an image with alpha, row by row.
    struct AlphaReader
    {
        explicit AlphaReader (const juce::Image& image)
            : pixels (image, juce::Image::BitmapData::readOnly),
              alphaByte (image.getFormat() == juce::Image::ARGB ? (int) juce::PixelARGB::indexA : 0)
        {
        }

        const juce::uint8* row (int y) const { return pixels.getLinePointer (y) + alphaByte; }
        juce::uint8 at (const juce::uint8* line, int x) const { return line[x * pixels.pixelStride]; }

        const juce::Image::BitmapData pixels;
        const int alphaByte;
    };

    // The smallest rectangle holding every pixel with non-zero alpha, grown by a
    // margin of two pixels (so that resampling near its edge reads the same clear
    // neighbours as in the whole image) and kept inside the image; empty when the
    // image is clear throughout.
    juce::Rectangle<int> visibleBounds (const AlphaReader& alpha, juce::Rectangle<int> imageBounds)
    {
        int left = imageBounds.getWidth(), right = -1, top = imageBounds.getHeight(), bottom = -1;

        for (int y = 0; y < imageBounds.getHeight(); ++y)
        {
            const auto* line = alpha.row (y);
            int first = 0;
            while (first < imageBounds.getWidth() && alpha.at (line, first) == 0)
                ++first;
            if (first == imageBounds.getWidth())
                continue;
            int last = imageBounds.getWidth() - 1;
            while (alpha.at (line, last) == 0)
                --last;

            left = juce::jmin (left, first);
            right = juce::jmax (right, last);
            top = juce::jmin (top, y);
            bottom = y;
        }

        if (right < 0)
            return {};
        return juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1)
            .expanded (2)
            .getIntersection (imageBounds);
    }

    // Disjoint pieces inside the bounds that cover every visible pixel: bands of a
    // few rows, each cut into runs of columns that hold a visible pixel in the band
    // (runs closer than a small gap are joined, as a blit costs more than a few
    // clear pixels).
    std::vector<juce::Rectangle<int>> visibleSpans (const AlphaReader& alpha, juce::Rectangle<int> bounds)
    {
        constexpr int bandRows = 8, joinGap = 12;
        std::vector<juce::Rectangle<int>> spans;
        std::vector<bool> used ((size_t) bounds.getWidth());

        for (int y0 = bounds.getY(); y0 < bounds.getBottom(); y0 += bandRows)
        {
            const int y1 = juce::jmin (bounds.getBottom(), y0 + bandRows);
            std::fill (used.begin(), used.end(), false);
            for (int y = y0; y < y1; ++y)
            {
                const auto* line = alpha.row (y);
                for (int x = bounds.getX(); x < bounds.getRight(); ++x)
                    if (alpha.at (line, x) != 0)
                        used[(size_t) (x - bounds.getX())] = true;
            }

            int x = 0;
            const int width = bounds.getWidth();
            while (x < width)
            {
                while (x < width && ! used[(size_t) x])
                    ++x;
                if (x == width)
                    break;
                const int start = x;
                int end = x;   // one past the last visible column of the run
                while (x < width)
                {
                    if (used[(size_t) x])
                        end = ++x;
                    else if (x - end < joinGap)
                        ++x;
                    else
                        break;
                }
                spans.push_back ({ bounds.getX() + start, y0, end - start, y1 - y0 });
            }
        }
        return spans;
    }

    // Pieces are worth it only for large images that are mostly clear.
    TrimmedImage trim (const juce::Image& image)
    {
        TrimmedImage t;
        t.source = image.getPixelData();

        if (! image.hasAlphaChannel())
        {
            t.whole = { image, {} };
            t.spans.push_back (t.whole);
            return t;
        }

        const AlphaReader alpha (image);
        const auto bounds = visibleBounds (alpha, image.getBounds());
        if (bounds.isEmpty())
            return t;

        t.whole = { bounds == image.getBounds() ? image : image.getClippedImage (bounds), bounds.getPosition() };

        auto spans = bounds.getWidth() * bounds.getHeight() >= 128 * 128 ? visibleSpans (alpha, bounds)
                                                                      : std::vector<juce::Rectangle<int>>();
        int area = 0;
        for (const auto& r : spans)
            area += r.getWidth() * r.getHeight();

        if (spans.empty() || area > bounds.getWidth() * bounds.getHeight() * 7 / 10)
            t.spans.push_back (t.whole);
        else
            for (const auto& r : spans)
                t.spans.push_back ({ image.getClippedImage (r), r.getPosition() });
        return t;
    }
}

juce::String FaceLayers::nameOf (FaceFamily family, int page, int index)
{
    const auto& n = familyNames[(size_t) family];
    const int p = juce::jlimit (0, 2, page);

    if (family == FaceFamily::background && p == 0)
        return "panel";

    juce::String name (n.stem);
    if (n.withPage)
        name << stageNames[p];
    if (n.indexed)
        name << juce::String (index);
    return name;
}

FaceLayer FaceLayers::get (const kiln::ArtBundle& bundle, FaceFamily family, int page, int index)
{
    const auto& n = familyNames[(size_t) family];
    if (! n.indexed)
        index = 0;
    if (index < 0)
        return {};

    // Families without the page word are the same on every page: kept once.
    const int p = n.withPage || family == FaceFamily::background ? juce::jlimit (0, 2, page) : 0;

    if (index >= maxKeptIndex)
        return resolve (bundle, nameOf (family, p, index));

    auto& kept = entries[(size_t) family][(size_t) p];
    if ((size_t) index >= kept.size())
        kept.resize ((size_t) index + 1);

    auto& layer = kept[(size_t) index];
    if (! layer.resolved)
        layer = resolve (bundle, nameOf (family, p, index));
    return layer;
}

const TrimmedImage& FaceLayers::trimmed (const juce::Image& image)
{
    auto& kept = trims[&image];
    if (kept.source != image.getPixelData())
        kept = trim (image);
    return kept;
}

const FaceLayers::Rescaled& FaceLayers::rescaled (const juce::Image& image, int w, int h)
{
    auto& kept = rescales[&image];
    if (kept.source != image.getPixelData() || kept.width != w || kept.height != h)
    {
        kept.image = image.rescaled (w, h, juce::Graphics::mediumResamplingQuality);
        kept.parts = trim (kept.image);
        kept.width = w;
        kept.height = h;
        kept.source = image.getPixelData();
    }
    kept.lastUsed = paints;
    return kept;
}

void FaceLayers::endPaint (int page, bool dissolving, int faceSide)
{
    const bool resized = faceSide != lastFaceSide;
    lastFaceSide = faceSide;
    const bool pageLeft = ! dissolving && page != settledPage;
    const bool dropUnused = resized || pageLeft;
    if (! dissolving)
    {
        settledPage = page;
        if (dissolve.picture.isValid())
            dissolve = {};
    }

    const auto thisPaint = paints++;
    if (! dropUnused && paints % 64 != 0)
        return;

    for (auto entry = rescales.begin(); entry != rescales.end();)
    {
        const auto unused = thisPaint - entry->second.lastUsed;
        entry = unused > keepPaints || (dropUnused && unused > 0) ? rescales.erase (entry) : std::next (entry);
    }
}

size_t FaceLayers::copiedBytes() const
{
    size_t bytes = 0;
    for (const auto& entry : rescales)
    {
        const juce::Image::BitmapData pixels (entry.second.image, juce::Image::BitmapData::readOnly);
        bytes += (size_t) pixels.lineStride * (size_t) entry.second.image.getHeight();
    }
    return bytes;
}
