#include "editor/BrazierEditor.h"

void BrazierEditor::advanceAnimation()
{
    advanceAnimation (juce::Time::getMillisecondCounterHiRes());
}

void BrazierEditor::advanceAnimation (double)
{
}
