#pragma once

#include "kiln/ArtBundle.h"
#include "kiln/LookAndFeel.h"
#include "kiln/ProductInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kiln
{
    // The base of a product's editor: a fixed-size design (in design pixels) shown
    // letterboxed, centred and scaled in any window size, with the shared art, the
    // kit look-and-feel, a frame painter (panel art or a drawn header), the logo
    // badge that opens the about panel, and a layout hook for the subclass.
    class EditorBase : public juce::AudioProcessorEditor
    {
    public:
        class AboutPanel;

        // The logo button: draws the "logo" art, or nothing at all without it.
        struct LogoBadge : public juce::Button
        {
            explicit LogoBadge (const juce::String& name) : juce::Button (name) {}
            void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                              bool shouldDrawButtonAsDown) override;

            const ArtBundle* bundle = nullptr;
        };

        EditorBase (juce::AudioProcessor& owner, const ProductInfo& productInfo, const ArtSource& art,
                    int designWidth, int designHeight);

        // An editor without art: every drawing takes its fallback.
        EditorBase (juce::AudioProcessor& owner, const ProductInfo& productInfo, int designWidth, int designHeight);

        ~EditorBase() override;

        void paint (juce::Graphics& g) override;
        void resized() override;

        // Called by resized with the rectangle the subclass's controls may use.
        virtual void layoutControls (juce::Rectangle<int> contentBounds);

        // Resizable by the host and a corner grip, from the design size to 6000 by
        // 6000; sets the design size. A subclass calls it last in its constructor.
        void setUpResizing();

        // The largest rectangle of the design's aspect ratio, centred in the editor.
        juce::Rectangle<int> getDesignArea() const;

        // Component pixels per design pixel (the design area's width over the design width).
        float getDesignScale() const;

        // The layout rectangle "layout." + name of the art documents, or the fallback,
        // both in design pixels, placed into the design area.
        juce::Rectangle<int> layoutBounds (const juce::String& name, juce::Rectangle<float> fallback) const;

        juce::Rectangle<int> getContentBounds() const;
        juce::Rectangle<int> getLogoBounds() const;

        static constexpr int maximumSize = 6000;

    protected:
        void paintBackdrop (juce::Graphics& g);
        void logoClicked();

        std::unique_ptr<AboutPanel> aboutPanel;
        std::shared_ptr<ArtStoreCache> artCache;
        ArtBundle bundle;
        LogoBadge logo;
        LookAndFeel lookAndFeel;
        int designWidth;
        int designHeight;
        ProductInfo product;

    private:
        void paintArtFace (juce::Graphics& g, juce::Rectangle<float> area);
        void paintHeader (juce::Graphics& g);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorBase)
    };

    // The about screen: an opaque panel over the whole editor with the product name,
    // version, maker, a link to the maker's site and a "Close" button.
    class EditorBase::AboutPanel : public juce::Component
    {
    public:
        explicit AboutPanel (const ProductInfo& product);
        ~AboutPanel() override = default;

        void paint (juce::Graphics& g) override;
        void resized() override;

        juce::Label titleLabel;
        juce::Label versionLabel;
        juce::Label makerLabel;
        juce::TextButton linkButton;
        juce::TextButton closeButton;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
    };
}
