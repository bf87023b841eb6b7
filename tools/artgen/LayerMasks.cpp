// Masks applied to a rendered layer after it is drawn (see LayerMasks.h).

#include "LayerMasks.h"

#include <cmath>

namespace artgen
{
void keepClearOf (juce::Image& image, juce::Rectangle<float> area, juce::Rectangle<float> clear)
{
    constexpr float fadeWidth = 14.0f;
    const auto toFaceX = area.getWidth() / (float) image.getWidth();
    const auto toFaceY = area.getHeight() / (float) image.getHeight();
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto faceY = area.getY() + ((float) y + 0.5f) * toFaceY;
        const auto dy = juce::jmax (clear.getY() - faceY, 0.0f, faceY - clear.getBottom());

        if (dy >= fadeWidth)
            continue;

        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto faceX = area.getX() + ((float) x + 0.5f) * toFaceX;
            const auto dx = juce::jmax (clear.getX() - faceX, 0.0f, faceX - clear.getRight());
            const auto distance = std::hypot (dx, dy);

            if (distance >= fadeWidth)
                continue;

            const auto t = distance / fadeWidth;
            const auto keep = t * t * (3.0f - 2.0f * t);
            auto* p = pixels.getPixelPointer (x, y);

            for (int c = 0; c < 4; ++c)
                p[c] = (juce::uint8) juce::roundToInt ((float) p[c] * keep);
        }
    }
}

void keepOnlyNear (juce::Image& image, juce::Rectangle<float> area, const juce::Path& outline)
{
    constexpr float solidWidth = 1.0f, fadeWidth = 1.0f;
    const auto toFaceX = area.getWidth() / (float) image.getWidth();
    const auto toFaceY = area.getHeight() / (float) image.getHeight();
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const juce::Point<float> face (area.getX() + ((float) x + 0.5f) * toFaceX,
                                           area.getY() + ((float) y + 0.5f) * toFaceY);
            if (outline.contains (face))
                continue;

            juce::Point<float> nearest;
            outline.getNearestPoint (face, nearest);
            const auto t = juce::jlimit (0.0f, 1.0f, (face.getDistanceFrom (nearest) - solidWidth) / fadeWidth);
            const auto keep = 1.0f - t * t * (3.0f - 2.0f * t);
            auto* p = pixels.getPixelPointer (x, y);

            for (int c = 0; c < 4; ++c)
                p[c] = (juce::uint8) juce::roundToInt ((float) p[c] * keep);
        }
    }
}

} // namespace artgen
