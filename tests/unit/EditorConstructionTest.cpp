// The face editor's construction on the embedded art and on small fixture art:
// mode choice, counts, layout, word buttons, noise image.

#include "editor/BrazierEditor.h"
#include "processor/BrazierProcessor.h"

#include <gtest/gtest.h>

TEST (EditorConstruction, EmbeddedArtOpensTheArtFaceWithTheLayoutCounts)
{
    BrazierProcessor processor;
    BrazierEditor editor (processor);

    EXPECT_TRUE (editor.hasPageArt());
    EXPECT_EQ (editor.mouthFrameCount, 12);
    EXPECT_EQ (editor.crackleSpotCount, (std::array<int, 3> { 40, 40, 40 }));
    EXPECT_EQ (editor.emberSpotCount, (std::array<int, 3> { 36, 36, 36 }));
    EXPECT_EQ (editor.dripCount, (std::array<int, 3> { 7, 11, 0 }));
    EXPECT_TRUE (editor.animator.isTimerRunning());
}
