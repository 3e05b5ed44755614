// Another plug-in instance in a process of its own, for the tests of instances that share their
// files: it starts a controller state on a folder, makes the changes it is told and ends.
//
//     velkor_state_file_helper FOLDER [slot BANK SLOT BYTE] [item INDEX TEXT] [port INDEX TEXT]
//                                     [hold NAME SIGNALS]...
//
// slot fills a program of bank BANK (0..2) with BYTE; item sets a settings item; port sets an
// item of the ports file, which is saved once every change is made. The settings and the bank
// data file are saved as the state ends. hold makes the first rename of the file named NAME
// (a save, or a move aside of a damaged file as the state starts) wait just before it until
// the test releases it (HeldRename, through the pipes in the folder SIGNALS). Exit code 0
// when everything was understood.
#include "engine/helper/HeldRename.h"
#include "support/InProcessMidiBackend.h"
#include "core/engine/MidiCntrState.h"

#include <juce_events/juce_events.h>

#include <cstdio>

namespace
{
// How many arguments an operation takes, its name included; 0 for one not understood.
int argumentCount (const char* operation)
{
    const juce::String op (operation);
    return op == "slot" ? 4 : (op == "item" || op == "port" || op == "hold" ? 3 : 0);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s FOLDER [slot BANK SLOT BYTE] [item INDEX TEXT] [port INDEX TEXT]...\n", argv[0]);
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI runtime;

    // A hold goes in first: the start may rename a file too.
    for (int i = 2, count = 0; i < argc && (count = argumentCount (argv[i])) > 0 && i + count <= argc; i += count)
    {
        if (juce::String (argv[i]) == "hold" && ! HeldRename::install (juce::CharPointer_UTF8 (argv[i + 1]),
                                                                      juce::File (juce::CharPointer_UTF8 (argv[i + 2]))))
        {
            std::fprintf (stderr, "no signal pipes in %s\n", argv[i + 2]);
            return 2;
        }
    }

    MidiCntrState state ({ juce::File (juce::CharPointer_UTF8 (argv[1])), std::make_shared<InProcessMidiBackend>() });
    auto pluginBank = std::make_unique<Bank_Program> ("Program Bank");
    pluginBank->initialiseToDefault();
    state.initialise (std::move (pluginBank));

    bool portsChanged = false;

    for (int i = 2; i < argc;)
    {
        const juce::String op (argv[i]);

        if (op == "slot" && i + 3 < argc)
        {
            juce::Array<juce::uint8> image;
            image.insertMultiple (0, (juce::uint8) juce::String (argv[i + 3]).getIntValue(), 256);
            state.bankStore().synthBank (juce::jlimit (0, 2, juce::String (argv[i + 1]).getIntValue()))
                .setProgram (juce::String (argv[i + 2]).getIntValue(), image);
            i += 4;
        }
        else if (op == "item" && i + 2 < argc)
        {
            state.settingsStore().settings().setItem (juce::String (argv[i + 1]).getIntValue(), juce::CharPointer_UTF8 (argv[i + 2]));
            i += 3;
        }
        else if (op == "port" && i + 2 < argc)
        {
            state.settingsStore().setPortName (juce::String (argv[i + 1]).getIntValue(), juce::CharPointer_UTF8 (argv[i + 2]));
            portsChanged = true;
            i += 3;
        }
        else if (op == "hold" && i + 2 < argc)
        {
            i += 3;
        }
        else
        {
            std::fprintf (stderr, "not understood: %s\n", argv[i]);
            return 2;
        }
    }

    if (portsChanged)
        state.synthLink().savePortSettings();

    return 0;
}
