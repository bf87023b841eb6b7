// Masks applied to a rendered layer after it is drawn (see LayerMasks.h).

#include "LayerMasks.h"

#include <cmath>
#include <limits>
#include <vector>

namespace artgen
{
namespace
{
    constexpr float fadeWidth = 1.0f;

    // The least alpha of paint that shows. Fainter traces (the renderer leaves a few
    // of alpha 1 beside thin fills) are not worth covering.
    constexpr juce::uint8 visibleAlpha = 8;

    // Scales each pixel by how near it lies to what is kept: whole within solidWidth
    // design pixels, smoothly to nothing over the next fadeWidth. distanceAt (x, y, face)
    // gives a pixel's distance in design pixels, 0 for a pixel inside the kept area.
    template <typename DistanceAt>
    void keepWithin (juce::Image& image, juce::Rectangle<float> area, float solidWidth, DistanceAt distanceAt)
    {
        const auto toFaceX = area.getWidth() / (float) image.getWidth();
        const auto toFaceY = area.getHeight() / (float) image.getHeight();
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const juce::Point<float> face (area.getX() + ((float) x + 0.5f) * toFaceX,
                                               area.getY() + ((float) y + 0.5f) * toFaceY);
                const auto distance = distanceAt (x, y, face);
                if (distance <= 0.0f)
                    continue;

                const auto t = juce::jlimit (0.0f, 1.0f, (distance - solidWidth) / fadeWidth);
                const auto keep = 1.0f - t * t * (3.0f - 2.0f * t);
                auto* p = pixels.getPixelPointer (x, y);

                for (int c = 0; c < 4; ++c)
                    p[c] = (juce::uint8) juce::roundToInt ((float) p[c] * keep);
            }
        }
    }

    // One line of the exact Euclidean distance transform (the lower envelope of
    // parabolas, after Felzenszwalb and Huttenlocher): squared[i] becomes the least
    // squared[j] + (spacing (i - j))^2 over the line.
    void squaredDistanceAlong (std::vector<double>& squared, double spacing)
    {
        const auto n = (int) squared.size();
        const auto cost = [spacing] (double value, int at) { return value + spacing * spacing * at * at; };
        const std::vector<double> f (squared);
        std::vector<int> apex ((size_t) n);
        std::vector<double> from ((size_t) n + 1);
        int hull = 0;
        apex[0] = 0;
        from[0] = -std::numeric_limits<double>::infinity();
        from[1] = std::numeric_limits<double>::infinity();

        // Where the parabola of q starts to lie below that of v (from[0] is minus
        // infinity, so the search always ends).
        const auto crossing = [&] (int q, int v)
        {
            return (cost (f[(size_t) q], q) - cost (f[(size_t) v], v)) / (2.0 * spacing * spacing * (q - v));
        };

        for (int q = 1; q < n; ++q)
        {
            auto s = crossing (q, apex[(size_t) hull]);
            while (s <= from[(size_t) hull])
                s = crossing (q, apex[(size_t) --hull]);
            ++hull;
            apex[(size_t) hull] = q;
            from[(size_t) hull] = s;
            from[(size_t) hull + 1] = std::numeric_limits<double>::infinity();
        }

        hull = 0;
        for (int i = 0; i < n; ++i)
        {
            while (from[(size_t) hull + 1] < i)
                ++hull;
            const auto v = apex[(size_t) hull];
            squared[(size_t) i] = f[(size_t) v] + spacing * spacing * (i - v) * (i - v);
        }
    }
}

void keepOnlyNear (juce::Image& image, juce::Rectangle<float> area, const juce::Path& outline)
{
    constexpr float solidWidth = 1.0f;

    keepWithin (image, area, solidWidth, [&outline] (int, int, juce::Point<float> face)
    {
        if (outline.contains (face))
            return 0.0f;

        juce::Point<float> nearest;
        outline.getNearestPoint (face, nearest);
        return face.getDistanceFrom (nearest);
    });
}

void keepOnlyNearPaint (juce::Image& image, juce::Rectangle<float> area, float reach,
                        const std::function<void (juce::Graphics&)>& paint)
{
    const int w = image.getWidth(), h = image.getHeight();
    juce::Image cover (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    {
        juce::Graphics g (cover);
        g.addTransform (juce::AffineTransform::translation (-area.getX(), -area.getY())
                            .scaled ((float) w / area.getWidth(), (float) h / area.getHeight()));
        paint (g);
    }

    // Squared distance, in design pixels, from each pixel's centre to the nearest
    // covered pixel's centre: down the columns, then along the rows.
    constexpr double far = 1.0e12;
    std::vector<double> squared ((size_t) (w * h));
    {
        const juce::Image::BitmapData pixels (cover, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                squared[(size_t) (y * w + x)] = pixels.getPixelColour (x, y).getAlpha() >= visibleAlpha ? 0.0 : far;
    }

    std::vector<double> line ((size_t) h);
    for (int x = 0; x < w; ++x)
    {
        for (int y = 0; y < h; ++y)
            line[(size_t) y] = squared[(size_t) (y * w + x)];
        squaredDistanceAlong (line, (double) area.getHeight() / h);
        for (int y = 0; y < h; ++y)
            squared[(size_t) (y * w + x)] = line[(size_t) y];
    }

    line.resize ((size_t) w);
    for (int y = 0; y < h; ++y)
    {
        std::copy_n (squared.begin() + y * w, w, line.begin());
        squaredDistanceAlong (line, (double) area.getWidth() / w);
        std::copy (line.begin(), line.end(), squared.begin() + y * w);
    }

    keepWithin (image, area, reach, [&squared, w] (int x, int y, juce::Point<float>)
    {
        return (float) std::sqrt (squared[(size_t) (y * w + x)]);
    });
}

} // namespace artgen
