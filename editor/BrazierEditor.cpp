#include "editor/BrazierEditor.h"

#include "BinaryData.h"
#include "ProductInfo.h"
#include "kiln/Palette.h"
#include "processor/BrazierProcessor.h"

#include <cmath>
#include <vector>

namespace
{
    kiln::ProductInfo brazierProductInfo()
    {
        return { brazier::productInfo::name, brazier::productInfo::maker, brazier::productInfo::version,
                 brazier::productInfo::makerSite };
    }

    juce::RangedAudioParameter& pageParameter (BrazierProcessor& processor)
    {
        auto* parameter = processor.valueTreeState.getParameter ("page");
        jassert (parameter != nullptr);
        return *parameter;
    }

    // A raw parameter value; a non-finite one reads as 0.
    float finiteRaw (const std::atomic<float>* raw)
    {
        return raw != nullptr ? publishedValue (*raw) : 0.0f;
    }

    const char* const wordDescriptions[3] {
        "Rare: the soft, compressive circuit. It warms up as you play and cools off after.",
        "Medium: the valve. It has a turn partway up the knob, and a hard hit makes it gulp.",
        "Well: the wall. It hits it early, and past it only gets dirtier."
    };

    // Consecutive names prefix + 0, prefix + 1, ... for which `exists` holds.
    template <typename Exists>
    int countFamily (const juce::String& prefix, Exists&& exists)
    {
        int n = 0;
        while (exists (prefix + juce::String (n)))
            ++n;
        return n;
    }
}

//==============================================================================
kiln::ArtSource BrazierEditor::embeddedArt()
{
    return { BinaryData::namedResourceList, BinaryData::namedResourceListSize, BinaryData::getNamedResource };
}

BrazierEditor::BrazierEditor (BrazierProcessor& owner)
    : BrazierEditor (owner, embeddedArt())
{
}

BrazierEditor::BrazierEditor (BrazierProcessor& owner, const kiln::ArtSource& art)
    : kiln::EditorBase (owner, brazierProductInfo(), art, designSize, designSize),
      processorRef (owner),
      driveKnob (owner.valueTreeState, "drive", "Drive"),
      blendKnob (owner.valueTreeState, "blend", "Blend"),
      pageSelector ("Page", kiln::Selector::advanceOnClick),
      pageAttachment (pageParameter (owner), [this] (float value) { onPageParameterChanged (value); }, nullptr),
      heatLight (owner),
      rawPage (owner.valueTreeState.getRawParameterValue ("page")),
      rawDrive (owner.valueTreeState.getRawParameterValue ("drive"))
{
    const auto addParameterChoices = [&owner] (juce::ComboBox& box, const juce::String& parameterId)
    {
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (owner.valueTreeState.getParameter (parameterId)))
            box.addItemList (choice->choices, 1);
    };

    addParameterChoices (pageSelector, "page");
    selectorAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
        owner.valueTreeState, "page", pageSelector);

    driveKnob.slider.setHelpText ("How hard the stage is pushed. The character changes across the sweep, "
                                  "not just the amount - and the output level does not. Double-click to reset.");
    driveKnob.setArt (&bundle, "knob");

    pageSelector.setHelpText ("Which circuit is in the path. Rare is soft and compressive, Medium has a turn "
                              "partway up, Well hits a wall early. Click to advance.");
    pageSelector.setArt (&bundle, "selector");

    heatLight.setArt (&bundle);
    heatLight.setTitle ("Heat");
    heatLight.setDescription ("How much the stage is currently adding.");

    blendKnob.slider.setHelpText ("How much of the driven signal you keep. The dry side is delayed to match, "
                                  "so there is no phase cancellation. Double-click to reset.");
    blendKnob.setArt (&bundle, "blend");

    addAndMakeVisible (driveKnob);
    addAndMakeVisible (blendKnob);

    if (hasPageArt())
    {
        setUpArtFace();
    }
    else
    {
        addAndMakeVisible (pageSelector);
        addAndMakeVisible (heatLight);
    }

    setUpResizing();
}

BrazierEditor::~BrazierEditor()
{
    animator.stopTimer();
}

void BrazierEditor::setUpArtFace()
{
    driveKnob.setShowValueOnHover (false);

    for (int page = 0; page < 3; ++page)
    {
        auto& button = wordButtons[(size_t) page];
        button.setName (stageNames[page]);
        button.setTitle (stageNames[page]);
        button.setDescription (wordDescriptions[page]);
        button.setRadioGroupId (3342);
        button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        button.onClick = [this, page] { onWordButtonClicked (page); };
        addAndMakeVisible (button);
    }

    pageAttachment.sendInitialUpdate();

    currentPage = previousPage = currentPageIndex();

    const float d = driveAmount();
    paintedDrive = d;
    mouthPosition = paintedMouthPosition = 0.8f * d;

    countArt();

    noiseImage = juce::Image (juce::Image::SingleChannel, noiseSize, noiseSize, true);
    dissolveMask = juce::Image (juce::Image::SingleChannel, noiseSize, noiseSize, true);
    fillNoiseImage();

    lastBlockCount = processorRef.meterSerial.load();

    animator.callback = [this] { advanceAnimation(); };
    animator.startTimerHz (60);
}

void BrazierEditor::countArt()
{
    const auto hasArt = [this] (const juce::String& name) { return findArt (name) != nullptr; };
    const auto hasRect = [this] (const juce::String& name) { return bundle.json.hasLayoutRect (name); };

    // The Rare mouth serves every page.
    mouthFrameCount = countFamily ("mouthRare", hasArt);

    for (size_t page = 0; page < 3; ++page)
    {
        const juce::String word (stageNames[page]);
        crackleSpotCount[page] = countFamily ("crackleSpot" + word, hasRect);
        emberSpotCount[page] = countFamily ("emberSpot" + word, hasRect);
        dripCount[page] = countFamily ("drip" + word, hasArt);
    }
}

// Three octaves of smoothstep value noise over a 140 x 140 grid, normalised to the
// full byte range. The lattices are the random source's first 64 + 225 + 841 draws.
void BrazierEditor::fillNoiseImage()
{
    std::vector<float> buffer ((size_t) (noiseSize * noiseSize), 0.0f);

    int grid = 7;
    float amplitude = 1.0f;
    for (int octave = 0; octave < 3; ++octave, grid *= 2, amplitude *= 0.5f)
    {
        const int stride = grid + 1;
        std::vector<float> lattice ((size_t) (stride * stride));
        for (auto& v : lattice)
            v = random.nextFloat();

        const auto noiseLatticeAt = [&lattice, stride] (int column, int row)
        {
            return lattice[(size_t) (column + row * stride)];
        };

        for (int y = 0; y < noiseSize; ++y)
        {
            const float fy = (float) y / (float) noiseSize * (float) grid;
            const int iy = (int) fy;
            const float ty = fy - (float) iy;
            const float wy = (3.0f - 2.0f * ty) * ty * ty;

            for (int x = 0; x < noiseSize; ++x)
            {
                const float fx = (float) x / (float) noiseSize * (float) grid;
                const int ix = (int) fx;
                const float tx = fx - (float) ix;
                const float wx = (3.0f - 2.0f * tx) * tx * tx;

                const float top = noiseLatticeAt (ix, iy) + (noiseLatticeAt (ix + 1, iy) - noiseLatticeAt (ix, iy)) * wx;
                const float bottom = noiseLatticeAt (ix, iy + 1)
                                     + (noiseLatticeAt (ix + 1, iy + 1) - noiseLatticeAt (ix, iy + 1)) * wx;
                buffer[(size_t) (y * noiseSize + x)] += amplitude * (top + (bottom - top) * wy);
            }
        }
    }

    float low = buffer[0], high = buffer[0];
    for (auto v : buffer)
    {
        low = juce::jmin (low, v);
        high = juce::jmax (high, v);
    }
    const float range = juce::jmax (high - low, 0.000001f);

    const juce::Image::BitmapData pixels (noiseImage, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < noiseSize; ++y)
        for (int x = 0; x < noiseSize; ++x)
            *pixels.getPixelPointer (x, y) = (juce::uint8) juce::roundToInt ((buffer[(size_t) (y * noiseSize + x)] - low)
                                                                            * 255.0f / range);
}

//==============================================================================
void BrazierEditor::onPageParameterChanged (float value)
{
    const int page = juce::roundToInt (value);
    for (int i = 0; i < 3; ++i)
        wordButtons[(size_t) i].setToggleState (page == i, juce::dontSendNotification);
}

void BrazierEditor::onWordButtonClicked (int page)
{
    // Sends nothing at all when "page" already has this value.
    pageAttachment.setValueAsCompleteGesture ((float) page);
}

//==============================================================================
void BrazierEditor::paint (juce::Graphics& g)
{
    if (hasPageArt())
    {
        g.fillAll (kiln::palette::background);
        paintFace (g);
    }
    else
    {
        kiln::EditorBase::paint (g);
    }
}

void BrazierEditor::layoutControls (juce::Rectangle<int>)
{
    if (hasPageArt())
    {
        // The 6-pixel margin is added after scaling: it does not grow with the window.
        driveKnob.setBounds (layoutBounds ("knob", { 234.0f, 89.3f, 71.5f, 71.5f }).expanded (6));
        blendKnob.setBounds (layoutBounds ("blend", { 329.1f, 254.6f, 35.7f, 35.7f }).expanded (6));

        const char* const hitNames[3] { "rareHit", "mediumHit", "wellHit" };
        for (size_t page = 0; page < 3; ++page)
            wordButtons[page].setBounds (layoutBounds (hitNames[page], {}));
    }
    else
    {
        driveKnob.setBounds (layoutBounds ("knob", { 130.0f, 56.0f, 260.0f, 260.0f }));
        blendKnob.setBounds (layoutBounds ("blend", { 400.0f, 232.0f, 96.0f, 96.0f }));
        heatLight.setBounds (layoutBounds ("light", { 256.0f, 352.0f, 48.0f, 48.0f }));
        pageSelector.setBounds (layoutBounds ("selector", { 60.0f, 424.0f, 440.0f, 50.0f }));
    }
}

//==============================================================================
bool BrazierEditor::hasPageArt() const
{
    return kiln::holdsArt (bundle.panel) && kiln::holdsArt (bundle.find ("pageMedium"))
           && kiln::holdsArt (bundle.find ("pageWell"));
}

int BrazierEditor::currentPageIndex() const
{
    return juce::jlimit (0, 2, juce::roundToInt (finiteRaw (rawPage)));
}

float BrazierEditor::driveAmount() const
{
    return juce::jlimit (0.0f, 1.0f, finiteRaw (rawDrive) * 0.01f);
}

juce::Rectangle<float> BrazierEditor::designToScreen (juce::Rectangle<float> design) const
{
    const auto origin = getDesignArea().getPosition().toFloat();
    const float s = getDesignScale();
    return { origin.x + design.getX() * s, origin.y + design.getY() * s, design.getWidth() * s,
             design.getHeight() * s };
}

juce::Rectangle<int> BrazierEditor::getFaceBounds() const
{
    const auto origin = getDesignArea().getPosition().toFloat();
    const float side = (float) designSize * getDesignScale();
    return juce::Rectangle<float> (origin.x, origin.y, side, side).getSmallestIntegerContainer();
}

juce::Rectangle<float> BrazierEditor::designRect (const juce::String& name) const
{
    return bundle.json.layoutRect (name, {});
}

const kiln::ImageSet* BrazierEditor::findArt (const juce::String& name) const
{
    const auto* set = bundle.find (name);
    return kiln::holdsArt (set) ? set : nullptr;
}

const kiln::ImageSet* BrazierEditor::findStageArt (const juce::String& name, int page) const
{
    return findArt (name + stageNames[juce::jlimit (0, 2, page)]);
}
