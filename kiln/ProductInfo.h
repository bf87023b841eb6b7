#pragma once

#include <juce_core/juce_core.h>

// The product facts the kit shows: a product passes its own values in, so the kit
// never depends on any one product's headers.
namespace kiln
{
    struct ProductInfo
    {
        juce::String name;       // shown in the drawn header and the about panel's title
        juce::String maker;      // the logo badge's title and the about panel's maker line
        juce::String version;    // as published, without a leading "v"
        juce::String makerSite;  // a full https address; the about panel's link opens it
    };
}
