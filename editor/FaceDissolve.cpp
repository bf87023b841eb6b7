// The page dissolve: the previous page's background, and over it the current
// page's wherever the 140 x 140 noise mask, stretched over the face, has opened.

#include "editor/FacePaint.h"

#include <cmath>
#include <cstring>

// The dissolve mask for the current progress: a noise byte n opens where
// (progress * 1.1 * 255 - n) * 10 is positive, fully 25.5 levels further down.
// Returns false (no mask) when the images are not the face's pair.
bool writeDissolveMask (const juce::Image& noise, juce::Image& mask, float progress)
{
    const int side = mask.getWidth();
    if (! noise.isValid() || ! mask.isValid() || noise.getWidth() < side || noise.getHeight() < side
        || mask.getHeight() < side)
        return false;

    // The mask depends on the noise byte alone: one table per paint.
    juce::uint8 level[256];
    const float threshold = progress * 1.1f * 255.0f;
    for (int n = 0; n < 256; ++n)
        level[n] = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((threshold - (float) n) * 10.0f));

    const juce::Image::BitmapData in (noise, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (mask, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < side; ++y)
    {
        const auto* src = in.getLinePointer (y);
        auto* dst = out.getLinePointer (y);
        for (int x = 0; x < side; ++x)
            dst[x * out.pixelStride] = level[src[x * in.pixelStride]];
    }
    return true;
}

namespace
{
    bool packedRgb (const juce::Image& image)
    {
        if (image.getFormat() != juce::Image::RGB)
            return false;
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        return pixels.pixelStride == 3;
    }

    // For each of n picture pixels along one side, the two mask texels it lies
    // between and the weight of the second (0..256): the mask stretched over the
    // picture with bilinear sampling at pixel centres.
    void sampleTable (std::vector<int>& table, int n, int maskSide)
    {
        table.resize ((size_t) n * 3);
        for (int i = 0; i < n; ++i)
        {
            const float u = ((float) i + 0.5f) * (float) maskSide / (float) n - 0.5f;
            const float clamped = juce::jlimit (0.0f, (float) (maskSide - 1), u);
            const int first = (int) clamped;
            table[(size_t) i * 3] = first;
            table[(size_t) i * 3 + 1] = juce::jmin (first + 1, maskSide - 1);
            table[(size_t) i * 3 + 2] = juce::roundToInt ((clamped - (float) first) * 256.0f);
        }
    }

    // Both pages blend into one picture of their size: where the stretched mask
    // is m (0..255), the current page at m / 255 over the previous one. Opaque
    // pages only: 3 bytes a pixel, packed, the same layout on all three images.
    void blendPages (FaceLayers::Dissolve& d, const juce::Image& previous, const juce::Image& current,
                     const juce::Image& mask)
    {
        const int w = current.getWidth(), h = current.getHeight(), side = mask.getWidth();
        if (d.picture.getWidth() != w || d.picture.getHeight() != h)
        {
            d.picture = juce::Image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
            sampleTable (d.columns, w, side);
            sampleTable (d.rows, h, side);
        }

        const juce::Image::BitmapData from (previous, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData to (current, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData m (mask, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData out (d.picture, juce::Image::BitmapData::writeOnly);

        d.level.resize ((size_t) w);
        d.maskRow.resize ((size_t) side);
        const int bytes = 3;

        for (int y = 0; y < h; ++y)
        {
            // The mask row at this height, then the level of every pixel of the row.
            const auto* row = &d.rows[(size_t) y * 3];
            const auto* top = m.getLinePointer (row[0]);
            const auto* bottom = m.getLinePointer (row[1]);
            const int wy = row[2];
            for (int i = 0; i < side; ++i)
                d.maskRow[(size_t) i] = top[i * m.pixelStride] * (256 - wy) + bottom[i * m.pixelStride] * wy;

            for (int x = 0; x < w; ++x)
            {
                const auto* column = &d.columns[(size_t) x * 3];
                const int wx = column[2];
                int level = (d.maskRow[(size_t) column[0]] * (256 - wx) + d.maskRow[(size_t) column[1]] * wx) >> 16;
                d.level[(size_t) x] = level + (level >> 7);   // 0..256
            }

            // Runs that are shut or open copy one page; only the edges between blend.
            const auto* a = from.getLinePointer (y);
            const auto* b = to.getLinePointer (y);
            auto* o = out.getLinePointer (y);
            for (int x = 0; x < w;)
            {
                const int level = d.level[(size_t) x];
                if (level == 0 || level == 256)
                {
                    int end = x + 1;
                    while (end < w && d.level[(size_t) end] == level)
                        ++end;
                    std::memcpy (o + x * bytes, (level == 0 ? a : b) + x * bytes, (size_t) ((end - x) * bytes));
                    x = end;
                    continue;
                }

                for (int c = 0; c < bytes; ++c)
                    o[x * bytes + c] = (juce::uint8) ((a[x * bytes + c] * (256 - level) + b[x * bytes + c] * level) >> 8);
                ++x;
            }
        }
    }
}

void paintPageDissolve (const FacePaint& p, int previousPage)
{
    auto& e = p.editor;
    auto& g = p.g;

    // Opaque pages that both blit to the face (the usual case): blended here in
    // one pass and blitted, rather than clipping the renderer to the stretched
    // mask, which costs several times as much for the same picture.
    const auto faceArea = p.toScreen (juce::Rectangle<float> (0.0f, 0.0f, (float) BrazierEditor::designSize,
                                                              (float) BrazierEditor::designSize));
    const auto* previousArt = p.layers.get (p.bundle, FaceFamily::background, previousPage).art;
    const auto* currentArt = p.layer (FaceFamily::background).art;

    if (previousArt != nullptr && currentArt != nullptr && e.dissolveMask.getFormat() == juce::Image::SingleChannel)
    {
        const auto& previousImage = previousArt->getImage (p.imageScale);
        const auto& currentImage = currentArt->getImage (p.imageScale);
        if (previousImage.isValid() && currentImage.isValid() && ! previousImage.hasAlphaChannel()
            && ! currentImage.hasAlphaChannel())
        {
            const auto from = placeFaceImage (g, p.layers, previousImage, faceArea, true);
            const auto to = placeFaceImage (g, p.layers, currentImage, faceArea, true);
            if (from.blit && to.blit && from.transform == to.transform
                && from.image->getBounds() == to.image->getBounds() && packedRgb (*from.image) && packedRgb (*to.image))
            {
                blendPages (p.layers.dissolve, *from.image, *to.image, e.dissolveMask);
                g.drawImageTransformed (p.layers.dissolve.picture, to.transform, false);
                return;
            }
        }
    }

    // Any other pages: the previous one, then the current one clipped to the mask
    // stretched over the face.
    e.drawPageBackground (g, previousPage, p.imageScale);
    const float maskScale = faceArea.getWidth() / (float) e.dissolveMask.getWidth();
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (e.dissolveMask,
                        juce::AffineTransform::scale (maskScale, maskScale).translated (faceArea.getX(), faceArea.getY()));
    e.drawPageBackground (g, p.page, p.imageScale);
}
