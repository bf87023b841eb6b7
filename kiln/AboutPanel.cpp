#include "kiln/EditorBase.h"

#include "kiln/BrowserLauncher.h"
#include "kiln/Fonts.h"
#include "kiln/Palette.h"

namespace kiln
{
    namespace
    {
        // The link's text: the site's domain ("example.com" for "https://example.com/a").
        juce::String domainOf (const juce::String& site)
        {
            const auto domain = juce::URL (site).getDomain();
            return domain.isNotEmpty() ? domain : site;
        }

        // The column of rows: its width and the height of the whole block.
        constexpr int blockHeight = 166;
        constexpr int columnWidth = 300;
    }

    EditorBase::AboutPanel::AboutPanel (const ProductInfo& product)
        : linkButton (domainOf (product.makerSite)),
          closeButton ("Close")
    {
        setOpaque (true);

        titleLabel.setText (product.name, juce::dontSendNotification);
        titleLabel.setFont (makeBoldFont (26.0f));
        titleLabel.setColour (juce::Label::textColourId, palette::text);

        versionLabel.setText ("Version " + product.version, juce::dontSendNotification);
        versionLabel.setFont (makeFont (13.0f));
        versionLabel.setColour (juce::Label::textColourId, palette::textDim);

        makerLabel.setText ("Free, from " + product.maker + ".", juce::dontSendNotification);
        makerLabel.setFont (makeFont (14.0f));
        makerLabel.setColour (juce::Label::textColourId, palette::textDim);

        for (auto* label : { &titleLabel, &versionLabel, &makerLabel })
        {
            label->setJustificationType (juce::Justification::centred);
            addAndMakeVisible (*label);
        }

        // The launch result is not used: without a browser the click does nothing.
        linkButton.onClick = [site = product.makerSite] { BrowserLauncher::open (site); };
        closeButton.onClick = [this] { setVisible (false); };
        linkButton.setTitle ("Open " + linkButton.getButtonText());

        addAndMakeVisible (linkButton);
        addAndMakeVisible (closeButton);
    }

    void EditorBase::AboutPanel::paint (juce::Graphics& g)
    {
        g.fillAll (palette::background);
        g.setColour (palette::accentDeep);
        g.fillRect (0, 0, getWidth(), juce::jmin (3, getHeight()));
    }

    void EditorBase::AboutPanel::resized()
    {
        const int c = juce::jmin (columnWidth, getWidth() - 24);
        const int x = (getWidth() - c) / 2;
        const int y = (getHeight() - blockHeight) / 2;

        titleLabel.setBounds (x, y, c, 38);
        versionLabel.setBounds (x, y + 38, c, 28);
        makerLabel.setBounds (x, y + 66, c, 28);
        linkButton.setBounds (x, y + 106, c, 28);
        closeButton.setBounds (x, y + 138, c, 28);
    }
}
