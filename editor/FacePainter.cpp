#include "editor/BrazierEditor.h"

void BrazierEditor::paintFace (juce::Graphics&)
{
}

void BrazierEditor::drawPageBackground (juce::Graphics&, int, float)
{
}

void BrazierEditor::drawLayer (juce::Graphics&, const kiln::ImageSet*, juce::Rectangle<float>, float, float)
{
}
