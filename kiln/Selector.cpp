#include "kiln/Selector.h"

#include "kiln/Palette.h"

namespace kiln
{
    Selector::Selector (const juce::String& name, int mode)
        : juce::ComboBox (juce::String()), clickMode (mode)
    {
        setTitle (name);
        setDescription (name);
    }

    bool Selector::hasArt() const
    {
        return bundle != nullptr && holdsArt (bundle->find (artName));
    }

    void Selector::setArt (const ArtBundle* newBundle, const juce::String& newArtName)
    {
        bundle = newBundle;
        artName = newArtName;
        setColour (juce::ComboBox::textColourId, hasArt() ? juce::Colours::transparentBlack : palette::text);
        repaint();
    }

    void Selector::paint (juce::Graphics& g)
    {
        if (! drawFilmstrip (g))
            juce::ComboBox::paint (g);
    }

    bool Selector::drawFilmstrip (juce::Graphics& g)
    {
        if (! hasArt())
            return false;

        const int frames = bundle->json.frameCount (artName, juce::jmax (1, getNumItems()));

        const int frame = juce::jmin (frames - 1, juce::jmax (0, getSelectedItemIndex()));
        return bundle->find (artName)->drawFrame (g, getLocalBounds().toFloat(), bundle->imageScale (g), frame,
                                                  frames);
    }

    void Selector::mouseDown (const juce::MouseEvent& e)
    {
        // The framework delivers clicks to disabled components too.
        if (! isEnabled())
            return;

        if (clickMode == advanceOnClick && ! e.mods.isRightButtonDown() && getNumItems() > 0)
        {
            setSelectedItemIndex ((getSelectedItemIndex() + 1) % getNumItems(), juce::sendNotificationSync);
            return;
        }

        juce::ComboBox::mouseDown (e);

        // The combo box ignores pop-up-menu clicks; here they open the menu.
        if (e.mods.isPopupMenu())
            showPopupLater();
    }

    void Selector::showPopupLater()
    {
        if (isPopupActive())
            return;

        // Shown from the message loop, as the combo box does for its own clicks, so
        // that menus closed by this same click can finish first.
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<Selector> (this)]
                                         {
                                             if (safe != nullptr)
                                                 safe->showPopup();
                                         });
    }
}
