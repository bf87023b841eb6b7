#pragma once

#include "kiln/ArtBundle.h"

#include <array>
#include <map>
#include <vector>

// The art families the face painter draws, each a name stem that may carry the
// page word and an index ("flap" + "Medium" + "3").
enum class FaceFamily
{
    background,   // "panel" on Rare, "page" + page word elsewhere
    warm,         // "warmRare" (no page word)
    coalsA, coalsB, coalsC,
    glistenA, glistenB, glistenC,
    indicator,
    behind, transformer, cable, cableRoot, cableFar,
    valveDim, valveHot,
    mouth,        // the rectangle of every mouth frame
    mouthFrame,   // "mouth" + page word + frame
    mouthWarm,    // "mouthWarm" + frame (no page word)
    eye, eyeWhite, pupil,
    cone, coneCentre,
    flap, flapPivot,
    flame, flameBase,   // "flameWell" + k, "flameBaseWell" + k (no page word)
    drip, dripBehind,
    smoke,
    spark,        // "spark" + frame (no page word)
    count
};

// One art name resolved: its image set (null when absent or empty) and its layout
// rectangle in design pixels (empty when the layout lacks it; hasRect tells a
// missing entry from a point).
struct FaceLayer
{
    const kiln::ImageSet* art = nullptr;
    juce::Rectangle<float> rect;
    bool hasRect = false;
    bool resolved = false;
};

// A piece of a decoded image (a sub-image sharing its pixels) and where it sits.
struct ImagePart
{
    juce::Image image;
    juce::Point<int> offset;
};

// The parts of a decoded image that hold its visible (non-transparent) pixels.
// `whole` is the bounding box of them with a margin of clear pixels, for drawing
// at any transform; `spans` are disjoint pieces covering every visible pixel, for
// whole-pixel blits only, where skipping clear pixels changes nothing. Either
// draws the same picture as the image, without blending the clear rest.
struct TrimmedImage
{
    ImagePart whole;                            // null image when the image is clear throughout
    std::vector<ImagePart> spans;
    const juce::ImagePixelData* source = nullptr;
};

// The painter's lookups, made once per name and then kept, so that a paint builds
// no names and queries no documents; and the trimmed parts of the images it has
// drawn, found once per decoded image. The art and the layout never change while
// the editor (and so its bundle) lives.
//
// Message thread only. The first paint of a page fills its entries (allocating);
// later paints only read them. The sets pointed to are valid while the editor
// holds its bundle.
class FaceLayers
{
public:
    // The art and rectangle of a family on a page (0..2) at an index (0 for
    // families without one). A negative index is an absent layer. Returned by
    // value: a later lookup may grow the kept entries.
    FaceLayer get (const kiln::ArtBundle& bundle, FaceFamily family, int page, int index = 0);

    // The name the family gives on that page at that index.
    static juce::String nameOf (FaceFamily family, int page, int index);

    // The trimmed parts of a valid image held by an image set (the reference that
    // kiln::ImageSet::getImage returns, which stays put while the set lives).
    const TrimmedImage& trimmed (const juce::Image& image);

    // A copy of such an image resampled to w x h pixels (as the renderer would
    // stretch it), with its trimmed parts; made when the size changes, kept while
    // it is drawn. One size per image.
    struct Rescaled
    {
        juce::Image image;
        TrimmedImage parts;
        int width = 0, height = 0;
        const juce::ImagePixelData* source = nullptr;
        juce::uint32 lastUsed = 0;
    };
    const Rescaled& rescaled (const juce::Image& image, int w, int h);

    // Marks the end of a paint of a page whose face is faceSide physical pixels
    // wide: copies not drawn for a while (a layer that has gone quiet) are let go,
    // and every copy this paint did not draw once a new page shows alone (the page
    // left) or the face changed size (a resize or another display scale: those
    // copies were made for the old size, some from another density's images).
    void endPaint (int page, bool dissolving, int faceSide);

    // Bytes of pixels held in display-sized copies.
    size_t copiedBytes() const;

    // The page dissolve's picture and its sampling tables, kept while a dissolve
    // runs (FaceDissolve.cpp) and let go by the first paint after it.
    struct Dissolve
    {
        juce::Image picture;
        std::vector<int> columns;   // per picture column: mask column, next column, weight 0..256
        std::vector<int> rows;      // the same per row
        std::vector<int> maskRow;   // one mask row, interpolated to a picture row
        std::vector<int> level;     // the mask level (0..256) of each pixel of a picture row
    };
    Dissolve dissolve;

    // Copies are made up to this side in physical pixels (a whole face at 4096 px
    // is 48 MB); larger windows resample at every paint instead.
    static constexpr int maxRescaledSide = 4096;

private:
    // Indices past this are looked up afresh each time instead of kept.
    static constexpr int maxKeptIndex = 64;

    std::array<std::array<std::vector<FaceLayer>, 3>, (size_t) FaceFamily::count> entries;
    std::map<const juce::Image*, TrimmedImage> trims;
    std::map<const juce::Image*, Rescaled> rescales;
    juce::uint32 paints = 0;
    int settledPage = -1;
    int lastFaceSide = 0;

    // Paints after which an unused copy goes (about ten seconds of animation).
    static constexpr juce::uint32 keepPaints = 600;
};
