// Prints, as Markdown, how far the processor moves the K-weighted level of
// steady material at each page and Drive (Blend 100 %, 48 kHz stereo, 512-sample
// blocks, measured over 2 s after 3 s of settling). Its output is docs/loudness.md:
//   brazier-loudness-table > docs/loudness.md
#include "LoudnessSweep.h"

#include <cstdio>

int main()
{
    using namespace loudness_sweep;
    const char* pages[] = { "Rare", "Medium", "Well" };

    std::printf ("# Loudness across the Drive sweep\n\n"
                 "Change of the K-weighted level (ITU-R BS.1770 weighting), output minus input, in dB,\n"
                 "with Blend at 100 %%, at 48 kHz stereo in 512-sample blocks, measured over 2 s after\n"
                 "3 s of steady signal. Regenerate with `brazier-loudness-table > docs/loudness.md`.\n");

    for (auto material : { Material::pinkNoise, Material::pluckedString })
    {
        std::printf ("\n## %s\n\n| Page |", materialName (material));
        for (int d = 0; d <= 100; d += 10)
            std::printf (" %d %% |", d);
        std::printf ("\n|---|");
        for (int d = 0; d <= 100; d += 10)
            std::printf ("---:|");
        std::printf ("\n");

        for (int page = 0; page < 3; ++page)
        {
            std::printf ("| %s |", pages[page]);
            for (int d = 0; d <= 100; d += 10)
                std::printf (" %+.2f |", levelChangeDb (page, (float) d, material));
            std::printf ("\n");
            std::fflush (stdout);
        }
    }
    return 0;
}
