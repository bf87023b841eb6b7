/*
 * Reads the embedded art for tests. The art_json resource is parsed once into a static, and has,
 * rect and familyCount query its layout object by name. Missing entries throw std::runtime_error
 * rather than returning defaults. decode and showsPageAt work on the PNG resources.
 */
#include "ArtTable.h"

#include "BinaryData.h"

#include <cmath>
#include <stdexcept>

namespace art_testing
{
    juce::var document()
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource ("art_json", size);
        return juce::JSON::parse (juce::String::fromUTF8 (data, size));
    }

    juce::DynamicObject& layout()
    {
        // The parsed var is a function-local static, so parsing happens once. The returned object
        // reference stays valid for the rest of the program.
        static const juce::var parsed = document();
        auto* object = parsed["layout"].getDynamicObject();

        if (object == nullptr)
            throw std::runtime_error ("art.json has no layout object");

        return *object;
    }

    bool has (const juce::String& name)
    {
        return layout().hasProperty (name);
    }

    juce::Rectangle<float> rect (const juce::String& name)
    {
        const auto value = layout().getProperty (name);

        // An entry needs x, y, width and height. A missing property yields a void var of size 0,
        // so it throws too.
        if (value.size() < 4)
            throw std::runtime_error ("no layout entry " + name.toStdString());

        return { (float) value[0], (float) value[1], (float) value[2], (float) value[3] };
    }

    int familyCount (const juce::String& prefix)
    {
        int count = 0;

        // Counting stops at the first gap: with knob0 and knob1 present and knob2 missing the
        // result is 2, even if knob3 exists.
        while (has (prefix + juce::String (count)))
            ++count;

        return count;
    }

    juce::Image decode (const juce::String& id)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (id.toRawUTF8(), size);
        return data == nullptr ? juce::Image() : juce::ImageFileFormat::loadFrom (data, (size_t) size);
    }

    bool showsPageAt (juce::Colour c, const juce::Image& page, juce::Point<float> at)
    {
        // Subtracting 0.5 picks the 2×2 pixel block around the point. For example, (10.2, 4.8)
        // uses x 9–10 and y 4–5.
        const auto x = (int) std::floor (at.x - 0.5f), y = (int) std::floor (at.y - 0.5f);
        const auto channel = [] (juce::Colour p, int i) { return i == 0 ? p.getRed() : i == 1 ? p.getGreen() : p.getBlue(); };

        for (int i = 0; i < 3; ++i)
        {
            int low = 255, high = 0;
            for (auto p : { page.getPixelAt (x, y), page.getPixelAt (x + 1, y), page.getPixelAt (x, y + 1), page.getPixelAt (x + 1, y + 1) })
            {
                low = juce::jmin (low, (int) channel (p, i));
                high = juce::jmax (high, (int) channel (p, i));
            }
            if (channel (c, i) < low - 16 || channel (c, i) > high + 16)
                return false;
        }
        return true;
    }
}
