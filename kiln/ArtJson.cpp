#include "kiln/ArtJson.h"

namespace kiln
{
    namespace
    {
        constexpr float radiansPerDegree = 0.017453292f;
    }

    void ArtJson::addDocument (const void* data, int size)
    {
        if (data == nullptr || size <= 0)
            return;

        // Only a JSON object counts: juce::var::isObject also holds for arrays, so
        // the test is for the dynamic object that a parsed JSON object carries.
        auto parsed = juce::JSON::parse (juce::String::fromUTF8 (static_cast<const char*> (data), size));
        if (parsed.getDynamicObject() != nullptr)
            documents.push_back (std::move (parsed));
    }

    juce::var ArtJson::query (const juce::String& path) const
    {
        juce::StringArray tokens;
        tokens.addTokens (path, ".", "");

        // No property has an empty name, and juce::Identifier must not be empty:
        // a path with an empty step has no answer in any document.
        std::vector<juce::Identifier> keys;
        keys.reserve ((size_t) tokens.size());
        for (const auto& token : tokens)
        {
            if (token.isEmpty())
                return {};
            keys.emplace_back (token);
        }

        for (auto document = documents.rbegin(); document != documents.rend(); ++document)
        {
            const juce::var* current = &*document;
            for (const auto& key : keys)
            {
                auto* object = current->getDynamicObject();
                if (object == nullptr || ! object->hasProperty (key))
                {
                    current = nullptr;
                    break;
                }
                current = &object->getProperty (key);
            }

            if (current != nullptr && ! current->isVoid())
                return *current;
        }
        return {};
    }

    const juce::Array<juce::var>* ArtJson::rectangleArray (const juce::String& name, juce::var& holder) const
    {
        holder = query ("layout." + name);
        auto* array = holder.getArray();
        return array != nullptr && array->size() >= 4 ? array : nullptr;
    }

    juce::Rectangle<float> ArtJson::layoutRect (const juce::String& name, juce::Rectangle<float> fallback) const
    {
        juce::var holder;
        if (auto* array = rectangleArray (name, holder))
            return { (float) array->getReference (0), (float) array->getReference (1),
                     (float) array->getReference (2), (float) array->getReference (3) };
        return fallback;
    }

    bool ArtJson::hasLayoutRect (const juce::String& name) const
    {
        juce::var holder;
        return rectangleArray (name, holder) != nullptr;
    }

    int ArtJson::frameCount (const juce::String& name, int fallback) const
    {
        const auto value = query ("frames." + name);
        return value.isVoid() ? fallback : juce::jmax (1, (int) value);
    }

    juce::String ArtJson::glyphOrder (const juce::String& fallback) const
    {
        const auto value = query ("glyphs.order");
        return value.isVoid() ? fallback : value.toString();
    }

    std::pair<float, float> ArtJson::knobAngles (std::pair<float, float> fallback) const
    {
        const auto start = query ("knob.startDegrees");
        const auto end = query ("knob.endDegrees");
        if (start.isVoid() || end.isVoid())
            return fallback;

        const float startRadians = (float) start * radiansPerDegree;
        return { startRadians, juce::jmax ((float) end * radiansPerDegree, startRadians) };
    }

    std::pair<int, int> ArtJson::designSize (std::pair<int, int> fallback) const
    {
        const auto width = query ("design.width");
        const auto height = query ("design.height");
        if (width.isVoid() || height.isVoid())
            return fallback;
        return { (int) width, (int) height };
    }
}
