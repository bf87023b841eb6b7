// brazier-state-text: the text an LV2 host stores under the plug-in's
// "StateString" key, as the framework's LV2 client encodes it, both ways, so the
// black-box tests can feed hand-made saved states and read saved ones back.
//
//   brazier-state-text encode '<STATE>...</STATE>' OUTFILE
//   brazier-state-text wrap TEXTFILE OUTFILE   the file's bytes as the block's text,
//                                              unparsed (for states no parser should see)
//   brazier-state-text decode FILE      prints "param ID VALUE" per PARAM element
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>

namespace
{
    int encode (const juce::String& text, const juce::File& out)
    {
        const auto xml = juce::parseXML (text);
        if (xml == nullptr)
        {
            std::fprintf (stderr, "not XML\n");
            return 2;
        }
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return out.replaceWithText (block.toBase64Encoding()) ? 0 : 2;
    }

    // The framework's block around text that is never parsed here: magic number,
    // length, the text and one zero byte.
    int wrap (const juce::File& in, const juce::File& out)
    {
        juce::MemoryBlock text;
        if (! in.loadFileAsData (text))
            return 2;
        juce::MemoryOutputStream block;
        block.writeInt (0x21324356);
        block.writeInt ((int) text.getSize());
        block.write (text.getData(), text.getSize());
        block.writeByte (0);
        return out.replaceWithText (block.getMemoryBlock().toBase64Encoding()) ? 0 : 2;
    }

    int decode (const juce::File& in)
    {
        juce::MemoryBlock block;
        if (! block.fromBase64Encoding (in.loadFileAsString().trim()))
            return 1;
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        if (xml == nullptr)
            return 1;
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            std::printf ("param %s %s\n", param->getStringAttribute ("id").toRawUTF8(),
                         param->getStringAttribute ("value").toRawUTF8());
        return 0;
    }
}

int main (int argc, char** argv)
{
    const juce::String command = argc > 1 ? argv[1] : "";
    if (command == "encode" && argc == 4)
        return encode (juce::String::fromUTF8 (argv[2]), juce::File (juce::String::fromUTF8 (argv[3])));
    if (command == "wrap" && argc == 4)
        return wrap (juce::File (juce::String::fromUTF8 (argv[2])), juce::File (juce::String::fromUTF8 (argv[3])));
    if (command == "decode" && argc == 3)
        return decode (juce::File (juce::String::fromUTF8 (argv[2])));

    std::fprintf (stderr, "usage: brazier-state-text encode XML OUTFILE | wrap TEXTFILE OUTFILE | decode FILE\n");
    return 2;
}
