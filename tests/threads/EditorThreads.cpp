// brazier-editor-threads: the editor opened, painted and closed on the message
// thread, again and again, while an audio thread applies host parameter changes
// the way the framework's LV2 client does (inside the block call, through
// setValueNotifyingHost, with an AudioProcessorListener registered on the
// processor) and the block loop publishes its meters.
//
// Built normally it checks that this neither crashes nor deadlocks. Built with
// -DBRAZIER_TSAN=ON (the thread sanitizer) it reports any data race between the
// editor and the audio thread; the sanitizer then makes the exit code non-zero.
//
//   brazier-editor-threads [rounds]     default 10 rounds of about 150 ms each
#include "processor/BrazierProcessor.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
    // Stands in for the LV2 client's parameter storage: it listens to the
    // processor, so parameter changes walk the processor's listener list too.
    struct HostParameterCache : juce::AudioProcessorListener
    {
        std::atomic<int> changes { 0 };
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    };

    // The host's audio thread: per block, parameter messages first (only values
    // that differ are set, as the client does), then the block under the
    // processor's callback lock. Drive and Blend move every block, the page every
    // 16th, and the signal has hits so the meters and their serial keep changing.
    class AudioThread
    {
    public:
        explicit AudioThread (BrazierProcessor& p) : processor (p), buffer (2, blockLength)
        {
            thread = std::thread ([this] { run(); });
        }

        ~AudioThread()
        {
            stop = true;
            thread.join();
        }

        int blocks() const { return blockCount.load(); }

    private:
        static constexpr int blockLength = 256;

        void setFromHost (const juce::String& id, float plainValue)
        {
            auto* param = processor.valueTreeState.getParameter (id);
            const auto normalised = param->convertTo0to1 (plainValue);
            if (normalised != param->getValue())
                param->setValueNotifyingHost (normalised);
        }

        void run()
        {
            juce::Random random (7);
            juce::MidiBuffer midi;
            for (int block = 0; ! stop; ++block)
            {
                setFromHost ("drive", 100.0f * random.nextFloat());
                setFromHost ("blend", 100.0f * random.nextFloat());
                if (block % 16 == 0)
                    setFromHost ("page", (float) random.nextInt (3));

                const auto level = block % 8 == 0 ? 0.9f : 0.05f;
                for (int c = 0; c < buffer.getNumChannels(); ++c)
                    for (int i = 0; i < blockLength; ++i)
                        buffer.setSample (c, i, level * (2.0f * random.nextFloat() - 1.0f));
                {
                    const juce::ScopedLock lock (processor.getCallbackLock());
                    processor.processBlock (buffer, midi);
                }
                ++blockCount;
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        }

        BrazierProcessor& processor;
        juce::AudioBuffer<float> buffer;
        std::atomic<bool> stop { false };
        std::atomic<int> blockCount { 0 };
        std::thread thread;
    };

    // One open-paint-close round of the editor on the message thread, with the
    // message loop pumped so timers, attachments and async updates all run.
    void openAndClose (BrazierProcessor& processor, int round)
    {
        auto* editor = processor.createEditorIfNeeded();
        if (editor == nullptr)
        {
            std::fprintf (stderr, "no editor\n");
            std::exit (1);
        }
        // Alternate the size so layout runs at more than one scale.
        if (round % 2 == 1)
            editor->setSize (900, 700);
        // About nine animation ticks and two whole paints a round: painting is slow
        // under the sanitizer, and the ticks are what read the meters.
        for (int i = 0; i < 6; ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (25);
            if (i % 3 == 2)
                (void) editor->createComponentSnapshot (editor->getLocalBounds());
        }
        processor.editorBeingDeleted (editor);
        delete editor;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
}

int main (int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi (argv[1]) : 10;
    juce::ScopedJuceInitialiser_GUI gui;

    BrazierProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    HostParameterCache cache;
    processor.addListener (&cache);

    int blocks = 0;
    {
        AudioThread audio (processor);
        for (int round = 0; round < rounds; ++round)
            openAndClose (processor, round);
        blocks = audio.blocks();
    }
    processor.removeListener (&cache);

    std::printf ("%d editor rounds, %d audio blocks, %d parameter changes seen by the host cache\n",
                 rounds, blocks, cache.changes.load());
    if (blocks == 0 || cache.changes.load() == 0)
    {
        std::fprintf (stderr, "the audio thread did not run alongside the editor\n");
        return 1;
    }
    return 0;
}
