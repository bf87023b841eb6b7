/*
 * Reads named rectangles and a knob's angular sweep from JSON files. Layout::load fills a map from
 * entry name to rectangle, which has, rect, point and countFamily then query; rect ends the
 * process rather than return a missing entry. KnobSweep::load merges two files, then radiansAt
 * maps a proportion onto the sweep.
 */
#include "Layout.h"

#include <cstdio>
#include <cstdlib>

namespace artgen
{

bool Layout::load (const juce::File& file, juce::String& error)
{
    // Clearing first means a reload never keeps entries from an earlier file.
    entries.clear();

    if (! file.existsAsFile())
    {
        error = "cannot read " + file.getFullPathName();
        return false;
    }

    const auto document = juce::JSON::parse (file.loadFileAsString());
    auto* layoutObject = document.getProperty ("layout", {}).getDynamicObject();

    if (layoutObject == nullptr)
    {
        error = file.getFileName() + " has no \"layout\" object";
        return false;
    }

    for (const auto& property : layoutObject->getProperties())
    {
        const auto* values = property.value.getArray();

        // Only the first four values are read; a longer array is accepted and its extra values
        // ignored.
        if (values == nullptr || values->size() < 4)
        {
            error = "layout entry " + property.name.toString() + " is not [x, y, width, height]";
            return false;
        }

        entries[property.name.toString()] = { (float) values->getReference (0), (float) values->getReference (1),
                                              (float) values->getReference (2), (float) values->getReference (3) };
    }

    return true;
}

bool Layout::has (const juce::String& name) const
{
    return entries.find (name) != entries.end();
}

juce::Rectangle<float> Layout::rect (const juce::String& name) const
{
    const auto found = entries.find (name);

    if (found == entries.end())
    {
        std::fprintf (stderr, "brazier-artgen: the layout has no entry \"%s\"\n", name.toRawUTF8());
        // A missing entry is fatal here, so callers should check has() first when an entry may be
        // absent.
        std::exit (2);
    }

    return found->second;
}

juce::Point<float> Layout::point (const juce::String& name) const
{
    return rect (name).getPosition();
}

int Layout::countFamily (const juce::String& prefix) const
{
    int count = 0;

    // Counts prefix0, prefix1 and so on up to the first gap; with only prefix0 and prefix2
    // present, the count is 1.
    while (has (prefix + juce::String (count)))
        ++count;

    return count;
}

bool KnobSweep::load (const juce::File& commonFile, const juce::File& layoutFile, juce::String& error)
{
    juce::var start, end;

    // The later document wins wherever it holds a value.
    for (const auto& file : { commonFile, layoutFile })
    {
        if (! file.existsAsFile())
        {
            error = "cannot read " + file.getFullPathName();
            return false;
        }

        const auto knob = juce::JSON::parse (file.loadFileAsString())["knob"];

        if (! knob["startDegrees"].isVoid())
            start = knob["startDegrees"];

        if (! knob["endDegrees"].isVoid())
            end = knob["endDegrees"];
    }

    const auto isNumber = [] (const juce::var& value) { return value.isInt() || value.isInt64() || value.isDouble(); };

    if (! isNumber (start) || ! isNumber (end))
    {
        error = "neither " + commonFile.getFileName() + " nor " + layoutFile.getFileName()
                + " gives knob.startDegrees and knob.endDegrees as numbers";
        return false;
    }

    startDegrees = (float) start;
    // A sweep never runs backwards: start 90 and end 30 give an empty sweep at 90.
    endDegrees = juce::jmax ((float) end, startDegrees);
    return true;
}

float KnobSweep::radiansAt (float proportion) const
{
    // Linear between the two angles; start -135, end 135 and proportion 0.5 give 0 degrees.
    // Proportions outside 0 to 1 are not clamped.
    return juce::degreesToRadians (startDegrees + (endDegrees - startDegrees) * proportion);
}

} // namespace artgen
