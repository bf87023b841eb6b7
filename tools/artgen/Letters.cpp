/*
 * Builds words from hand-made capitals so no system font is used. castWord looks up each
 * character, in upper case, with glyphFor. It strokes each of the glyph's polylines into an
 * outline, turns that outline to one winding and appends it to a single path. The pen then moves
 * right by the glyph's width plus the stroke weight and tracking. Finally the whole path is scaled
 * evenly, keeping its proportions, and centred in the box.
 */
#include "Letters.h"

#include <algorithm>
#include <vector>

namespace artgen
{
namespace
{
    // Glyphs on a grid with the cap height 10, strokes as polylines.
    struct Glyph
    {
        // Distance from the leftmost to the rightmost stroke centre, not counting the stroke's
        // thickness; 'I' is 0 because it is one vertical line.
        float width;
        std::vector<std::vector<juce::Point<float>>> strokes;
    };

    // In grid units, so strokes are 23% of the cap height of 10.
    constexpr float strokeWeight = 2.3f;

    // Stroke outlines of lines drawn in different directions wind in opposite senses and
    // would cancel where they overlap; every outline is turned to wind one way before
    // the letters are merged into one path.
    void addWoundClockwise (juce::Path& target, const juce::Path& outline)
    {
        std::vector<std::vector<juce::Point<float>>> loops;

        // Curve segments keep only their end point, so each loop becomes a polygon of chords.
        for (juce::Path::Iterator it (outline); it.next();)
        {
            if (it.elementType == juce::Path::Iterator::startNewSubPath)
                loops.push_back ({ { it.x1, it.y1 } });
            else if (it.elementType == juce::Path::Iterator::lineTo && ! loops.empty())
                loops.back().push_back ({ it.x1, it.y1 });
            else if (it.elementType == juce::Path::Iterator::quadraticTo && ! loops.empty())
                loops.back().push_back ({ it.x2, it.y2 });
            else if (it.elementType == juce::Path::Iterator::cubicTo && ! loops.empty())
                loops.back().push_back ({ it.x3, it.y3 });
        }

        for (auto& loop : loops)
        {
            // Fewer than three points enclose no area and have no winding to fix.
            if (loop.size() < 3)
                continue;

            // Shoelace sum: twice the loop's signed area. With y pointing down, a positive sum
            // means clockwise on screen.
            double area = 0.0;

            for (size_t i = 0; i < loop.size(); ++i)
            {
                const auto& a = loop[i];
                const auto& b = loop[(i + 1) % loop.size()];
                area += (double) a.x * b.y - (double) b.x * a.y;
            }

            // After this every appended loop has a non-negative sum, so overlapping strokes add up
            // instead of cancelling.
            if (area < 0.0)
                std::reverse (loop.begin(), loop.end());

            target.startNewSubPath (loop.front());

            for (size_t i = 1; i < loop.size(); ++i)
                target.lineTo (loop[i]);

            target.closeSubPath();
        }
    }
    // Extra gap between letters. The advance for 'A' is 7.6 + 2.3 + 1.6 = 11.5 grid units.
    constexpr float tracking = 1.6f;

    Glyph glyphFor (juce::juce_wchar c)
    {
        switch (c)
        {
            case 'A': return { 7.6f, { { { 0, 10 }, { 3.8f, 0 }, { 7.6f, 10 } }, { { 1.5f, 6.4f }, { 6.1f, 6.4f } } } };
            case 'B': return { 6.8f, { { { 0, 0 }, { 0, 10 } },
                                       { { 0, 0 }, { 4.4f, 0 }, { 5.9f, 0.9f }, { 6.2f, 2.5f }, { 5.9f, 4.0f }, { 4.4f, 4.9f }, { 0, 4.9f } },
                                       { { 0, 4.9f }, { 4.9f, 4.9f }, { 6.5f, 5.9f }, { 6.8f, 7.5f }, { 6.5f, 9.1f }, { 4.9f, 10 }, { 0, 10 } } } };
            case 'D': return { 7.2f, { { { 0, 0 }, { 0, 10 } },
                                       { { 0, 0 }, { 3.6f, 0 }, { 5.9f, 1.2f }, { 7.0f, 3.4f }, { 7.2f, 5.0f }, { 7.0f, 6.6f }, { 5.9f, 8.8f }, { 3.6f, 10 }, { 0, 10 } } } };
            case 'E': return { 6.0f, { { { 6.0f, 0 }, { 0, 0 }, { 0, 10 }, { 6.0f, 10 } }, { { 0, 4.9f }, { 4.6f, 4.9f } } } };
            case 'I': return { 0.0f, { { { 0, 0 }, { 0, 10 } } } };
            case 'L': return { 5.8f, { { { 0, 0 }, { 0, 10 }, { 5.8f, 10 } } } };
            case 'M': return { 8.6f, { { { 0, 10 }, { 0, 0 }, { 4.3f, 7.2f }, { 8.6f, 0 }, { 8.6f, 10 } } } };
            case 'N': return { 7.2f, { { { 0, 10 }, { 0, 0 }, { 7.2f, 10 }, { 7.2f, 0 } } } };
            case 'R': return { 7.0f, { { { 0, 10 }, { 0, 0 }, { 4.6f, 0 }, { 6.1f, 0.9f }, { 6.5f, 2.6f }, { 6.1f, 4.2f }, { 4.6f, 5.2f }, { 0, 5.2f } },
                                       { { 3.4f, 5.2f }, { 7.0f, 10 } } } };
            case 'U': return { 7.0f, { { { 0, 0 }, { 0, 7.0f }, { 0.9f, 9.2f }, { 3.5f, 10 }, { 6.1f, 9.2f }, { 7.0f, 7.0f }, { 7.0f, 0 } } } };
            case 'V': return { 7.4f, { { { 0, 0 }, { 3.7f, 10 }, { 7.4f, 0 } } } };
            case 'W': return { 10.4f, { { { 0, 0 }, { 2.4f, 10 }, { 5.2f, 2.6f }, { 8.0f, 10 }, { 10.4f, 0 } } } };
            // Any character without a glyph, such as a space or 'C', leaves an empty gap 5 + 2.3 +
            // 1.6 = 8.9 wide.
            default:  return { 5.0f, {} };
        }
    }
}

juce::Path castWord (const juce::String& word, juce::Rectangle<float> box)
{
    juce::Path strokes;
    float x = 0.0f;

    for (auto c : word)
    {
        // Upper-casing makes "Rare" and "RARE" draw identically.
        const auto glyph = glyphFor (juce::CharacterFunctions::toUpperCase (c));

        for (const auto& line : glyph.strokes)
        {
            juce::Path stroke;
            // Assumes every stroke has at least one point, which holds for all glyphs above.
            stroke.startNewSubPath (line.front().translated (x, 0.0f));

            for (size_t i = 1; i < line.size(); ++i)
                stroke.lineTo (line[i].translated (x, 0.0f));

            juce::Path outline;
            // Square caps extend each stroke end by half the weight, so vertical strokes reach
            // 1.15 above and below the 0..10 grid.
            juce::PathStrokeType (strokeWeight, juce::PathStrokeType::mitered, juce::PathStrokeType::square)
                .createStrokedPath (outline, stroke);
            addWoundClockwise (strokes, outline);
        }

        x += glyph.width + strokeWeight + tracking;
    }

    // These bounds include the stroke thickness and caps, so the fit covers the visible ink.
    const auto bounds = strokes.getBounds();

    // An empty word, or one with no drawable letters, has zero-sized bounds; returning early
    // avoids dividing by zero below.
    if (bounds.isEmpty())
        return strokes;

    // The smaller of the two ratios, so the word keeps its aspect. Bounds 40 by 12.3 in an 80 by
    // 20 box give min(2, 1.63) = 1.63, leaving side margins.
    const auto scale = juce::jmin (box.getWidth() / bounds.getWidth(), box.getHeight() / bounds.getHeight());
    strokes.applyTransform (juce::AffineTransform::translation (-bounds.getCentreX(), -bounds.getCentreY())
                                .scaled (scale)
                                .translated (box.getCentreX(), box.getCentreY()));
    return strokes;
}

} // namespace artgen
