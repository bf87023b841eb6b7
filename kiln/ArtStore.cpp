#include "kiln/ArtStore.h"

#include <cmath>

namespace kiln
{
    namespace
    {
        bool isDensityDigit (juce::juce_wchar c) { return c >= '1' && c <= '3'; }

        // Handed out whenever a set has nothing to draw; read-only, so no caller can
        // change what every other caller gets.
        const juce::Image& sharedEmptyImage()
        {
            static const juce::Image empty;
            return empty;
        }

        // The slot index for a display scale: ceiling of (scale - 0.001), clamped to
        // 1..3 in float before the conversion. A non-finite scale counts as 1.
        int slotForScale (float displayScale)
        {
            const float scale = std::isfinite (displayScale) ? displayScale : 1.0f;
            return (int) juce::jlimit (1.0f, 3.0f, std::ceil (scale - 0.001f));
        }
    }

    bool parseResourceId (const juce::String& id, juce::String& stem, int& scale, juce::String& ext)
    {
        const int underscore = id.lastIndexOfChar ('_');
        if (underscore < 1)
            return false;

        auto s = id.substring (0, underscore);
        int parsedScale = 1;
        const int length = s.length();

        if (length >= 3 && s[length - 3] == '_' && isDensityDigit (s[length - 2]) && s[length - 1] == 'x')
        {
            parsedScale = s[length - 2] - '0';
            s = s.dropLastCharacters (3);
        }
        else if (length > 2 && isDensityDigit (s[length - 2]) && s[length - 1] == 'x')
        {
            parsedScale = s[length - 2] - '0';
            s = s.dropLastCharacters (2);
        }

        if (s.isEmpty())
            return false;

        ext = id.substring (underscore + 1).toLowerCase();
        scale = parsedScale;
        stem = s;
        return true;
    }

    //==============================================================================
    void ImageSet::setData (int scale, const void* data, int size)
    {
        if (scale < 1 || scale > 3 || data == nullptr || size <= 0)
            return;

        auto& slot = slots[(size_t) scale];
        slot.data = data;
        slot.size = size;
        slot.image = {};
        maxScale = juce::jmax (maxScale, scale);
    }

    const juce::Image& ImageSet::decode (const Slot& slot)
    {
        if (! slot.image.isValid() && slot.data != nullptr)
            slot.image = juce::ImageFileFormat::loadFrom (slot.data, (size_t) slot.size);
        return slot.image;
    }

    const juce::Image& ImageSet::getImage (float displayScale) const
    {
        if (maxScale <= 0)
            return sharedEmptyImage();

        const int wanted = slotForScale (displayScale);
        for (int i = wanted; i <= 3; ++i)
            if (slots[(size_t) i].data != nullptr)
                return decode (slots[(size_t) i]);
        for (int i = wanted - 1; i >= 1; --i)
            if (slots[(size_t) i].data != nullptr)
                return decode (slots[(size_t) i]);
        return sharedEmptyImage();
    }

    const juce::Image& ImageSet::getSlotImage (int slot) const
    {
        if (slot < 1 || slot > 3)
            return sharedEmptyImage();
        return decode (slots[(size_t) slot]);
    }

    std::pair<int, int> ImageSet::getNaturalSize() const
    {
        if (maxScale <= 0)
            return { 0, 0 };

        const auto& image = getSlotImage (maxScale);
        if (! image.isValid())
            return { 0, 0 };
        return { image.getWidth() / maxScale, image.getHeight() / maxScale };
    }

    bool ImageSet::draw (juce::Graphics& g, const juce::Rectangle<float>& area, float displayScale,
                         juce::RectanglePlacement placement) const
    {
        if (! (area.getWidth() > 0.0f && area.getHeight() > 0.0f))
            return false;

        const auto& image = getImage (displayScale);
        if (! image.isValid())
            return false;

        g.drawImage (image, area, placement, false);
        return true;
    }

    bool ImageSet::drawFrame (juce::Graphics& g, const juce::Rectangle<float>& area, float displayScale,
                              int frameIndex, int frameCount) const
    {
        if (! (area.getWidth() > 0.0f && area.getHeight() > 0.0f) || frameCount <= 0)
            return false;

        const auto& image = getImage (displayScale);
        if (! image.isValid())
            return false;

        const int frameWidth = image.getWidth() / frameCount;
        if (frameWidth <= 0)
            return false;

        const int index = juce::jlimit (0, frameCount - 1, frameIndex);
        const auto frame = image.getClippedImage ({ index * frameWidth, 0, frameWidth, image.getHeight() });
        g.drawImage (frame, area, juce::RectanglePlacement::stretchToFit, false);
        return true;
    }

    bool ImageSet::drawRotated (juce::Graphics& g, const juce::Rectangle<float>& area, float displayScale,
                                float angleRadians) const
    {
        if (! (area.getWidth() > 0.0f && area.getHeight() > 0.0f))
            return false;

        const auto& image = getImage (displayScale);
        if (! image.isValid() || image.getWidth() <= 0)
            return false;

        const float imageWidth = (float) image.getWidth();
        const float imageHeight = (float) image.getHeight();
        const float s = area.getWidth() / imageWidth;
        const auto transform = juce::AffineTransform::translation (-imageWidth * 0.5f, -imageHeight * 0.5f)
                                   .scaled (s, s)
                                   .rotated (angleRadians)
                                   .translated (area.getX() + area.getWidth() * 0.5f,
                                                area.getY() + area.getHeight() * 0.5f);

        juce::Graphics::ScopedSaveState state (g);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (image, transform, false);
        return true;
    }

    //==============================================================================
    ArtStore::ArtStore (const ArtSource& source)
    {
        if (source.names == nullptr || source.count <= 0 || source.getNamedResource == nullptr)
            return;

        // Catalogue defaults first, then the product's document, so that queries,
        // which search from the last document, let the product win.
        addDocuments (source, "common");
        addDocuments (source, "art");
        addImages (source);
    }

    void ArtStore::addDocuments (const ArtSource& source, const juce::String& documentStem)
    {
        for (int i = 0; i < source.count; ++i)
        {
            juce::String stem, ext;
            int scale = 1;
            if (! parseResourceId (juce::String::fromUTF8 (source.names[i]), stem, scale, ext)
                || ext != "json" || stem != documentStem)
                continue;

            int size = 0;
            const char* data = source.getNamedResource (source.names[i], size);
            if (data != nullptr && size > 0)
                json.addDocument (data, size);
        }
    }

    void ArtStore::addImages (const ArtSource& source)
    {
        for (int i = 0; i < source.count; ++i)
        {
            juce::String stem, ext;
            int scale = 1;
            if (! parseResourceId (juce::String::fromUTF8 (source.names[i]), stem, scale, ext) || ext != "png")
                continue;

            int size = 0;
            const char* data = source.getNamedResource (source.names[i], size);
            if (data == nullptr || size <= 0)
                continue;

            auto& set = imageSets[stem.toStdString()];
            if (set == nullptr)
                set = std::make_unique<ImageSet>();
            set->setData (scale, data, size);
        }
    }

    const ImageSet* ArtStore::find (const juce::String& stem) const
    {
        const auto entry = imageSets.find (stem.toStdString());
        if (entry == imageSets.end() || entry->second->maxScale <= 0)
            return nullptr;
        return entry->second.get();
    }

    //==============================================================================
    std::shared_ptr<ArtStoreCache> ArtStoreCache::getShared()
    {
        // The holder never owns the cache: the editors' shared pointers do.
        struct Holder
        {
            juce::SpinLock lock;
            std::weak_ptr<ArtStoreCache> cache;
        };
        static Holder holder;

        const juce::SpinLock::ScopedLockType scopedLock (holder.lock);
        if (auto live = holder.cache.lock())
            return live;

        auto created = std::make_shared<ArtStoreCache>();
        holder.cache = created;
        return created;
    }

    ArtStore* ArtStoreCache::getStore (const ArtSource& source)
    {
        const juce::ScopedLock scopedLock (lock);
        auto& store = stores[source.names];
        if (store == nullptr)
            store = std::make_unique<ArtStore> (source);
        return store.get();
    }
}
