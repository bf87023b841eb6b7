#include "editor/FaceLayers.h"

#include "editor/BrazierEditor.h"

namespace
{
    struct FamilyName
    {
        const char* stem;
        bool withPage;
        bool indexed;
    };

    // In the order of FaceFamily.
    constexpr FamilyName familyNames[] {
        { "page", true, false },   // background: "panel" on Rare (below)
        { "warmRare", false, false },
        { "coalsA", true, false }, { "coalsB", true, false }, { "coalsC", true, false },
        { "glistenA", true, false }, { "glistenB", true, false }, { "glistenC", true, false },
        { "indicator", true, false },
        { "behind", true, false }, { "transformer", true, false }, { "cable", true, false },
        { "cableRoot", true, false }, { "cableFar", true, false },
        { "valveDim", true, false }, { "valveHot", true, false },
        { "mouth", true, false },
        { "mouth", true, true },
        { "mouthWarm", false, true },
        { "eye", true, true }, { "eyeWhite", true, true }, { "pupil", true, true },
        { "cone", true, false }, { "coneCentre", true, false },
        { "flap", true, true }, { "flapPivot", true, true },
        { "flameWell", false, true }, { "flameBaseWell", false, true },
        { "drip", true, true }, { "dripBehind", true, true },
        { "smoke", true, true },
        { "spark", false, true },
    };
    static_assert (std::size (familyNames) == (size_t) FaceFamily::count, "one name per family");

    FaceLayer resolve (const kiln::ArtBundle& bundle, const juce::String& name)
    {
        FaceLayer layer;
        const auto* set = bundle.find (name);
        layer.art = kiln::holdsArt (set) ? set : nullptr;
        layer.rect = bundle.json.layoutRect (name, {});
        layer.hasRect = bundle.json.hasLayoutRect (name);
        layer.resolved = true;
        return layer;
    }
}

juce::String FaceLayers::nameOf (FaceFamily family, int page, int index)
{
    const auto& n = familyNames[(size_t) family];
    const int p = juce::jlimit (0, 2, page);

    if (family == FaceFamily::background && p == 0)
        return "panel";

    juce::String name (n.stem);
    if (n.withPage)
        name << stageNames[p];
    if (n.indexed)
        name << juce::String (index);
    return name;
}

FaceLayer FaceLayers::get (const kiln::ArtBundle& bundle, FaceFamily family, int page, int index)
{
    const auto& n = familyNames[(size_t) family];
    if (! n.indexed)
        index = 0;
    if (index < 0)
        return {};

    // Families without the page word are the same on every page: kept once.
    const int p = n.withPage || family == FaceFamily::background ? juce::jlimit (0, 2, page) : 0;

    if (index >= maxKeptIndex)
        return resolve (bundle, nameOf (family, p, index));

    auto& kept = entries[(size_t) family][(size_t) p];
    if ((size_t) index >= kept.size())
        kept.resize ((size_t) index + 1);

    auto& layer = kept[(size_t) index];
    if (! layer.resolved)
        layer = resolve (bundle, nameOf (family, p, index));
    return layer;
}
