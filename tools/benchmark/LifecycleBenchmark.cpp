// Times constructing and destroying the instrument processor whose files are all in place.
#include "LifecycleBenchmark.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "support/InProcessMidiBackend.h"

LifecycleFigures timeProcessorLifecycle (int count)
{
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("velkor-lifecycle-benchmark-" + juce::Uuid().toString());
    const MidiCntrStateOptions options { root.getChildFile ("VelkorSettings"),
                                         std::make_shared<InProcessMidiBackend>() };

    // The first start writes every file; the ones timed find them there.
    std::make_unique<VelkorAudioProcessor> (options).reset();

    LifecycleFigures figures;
    figures.count = count;

    for (int i = 0; i < count; ++i)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        auto processor = std::make_unique<VelkorAudioProcessor> (options);
        const auto built = juce::Time::getMillisecondCounterHiRes();
        processor.reset();
        const auto gone = juce::Time::getMillisecondCounterHiRes();

        figures.constructMs += built - start;
        figures.destroyMs += gone - built;
    }

    for (int i = 0; i < count; ++i)
    {
        auto processor = std::make_unique<VelkorAudioProcessor> (options);

        // Another channel each time, so that every destruction has a change to save.
        processor->getMidiCntrState().settingsStore().settings()
            .setItem (SettingsList::midiChannelItem, juce::String (i % 2 == 0 ? 5 : 6));

        const auto changed = juce::Time::getMillisecondCounterHiRes();
        processor.reset();
        figures.destroyAfterChangeMs += juce::Time::getMillisecondCounterHiRes() - changed;
    }

    if (count > 0)
    {
        figures.constructMs /= count;
        figures.destroyMs /= count;
        figures.destroyAfterChangeMs /= count;
    }

    root.deleteRecursively();
    return figures;
}
