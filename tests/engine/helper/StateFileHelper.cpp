// Another plug-in instance in a process of its own, for the tests of instances that share their
// files: it starts a controller state on a folder, makes the changes it is told and ends.
//
//     velkor_state_file_helper FOLDER [slot BANK SLOT BYTE] [item INDEX TEXT] [port INDEX TEXT]
//                                     [hold NAME SIGNALS] [lastwait MS]...
//
// slot fills a program of bank BANK (0..2) with BYTE; item sets a settings item; port sets an
// item of the ports file, which is saved once every change is made. The settings and the bank
// data file are saved as the state ends, waiting at most MS for the folder (lastwait; the
// state's own wait otherwise). hold makes the first rename of the file named NAME (a save, or
// a move aside of a damaged file as the state starts) wait just before it until the test
// releases it (HeldRename, through the pipes in the folder SIGNALS). Exit code 0 when
// everything was understood.
//
//     velkor_state_file_helper FOLDER lock LOG NAME SIGNALS (hold|wait)
//
// Another instance's turn at the folder lock alone. It waits for the lock (up to a minute),
// writes NAME as a line to the file LOG while it holds it, and lets it go. hold: once it
// holds it, it tells the test through the pipes in SIGNALS and keeps it until the test
// releases it; then it asks again at once and writes "NAME again". wait: it tells the test
// once it finds the folder held and waits (FolderLockWaitHook). Exit code 0 when it got every
// turn.
#include "engine/helper/HeldRename.h"
#include "seams/FileTestHooks.h"
#include "support/InProcessMidiBackend.h"
#include "core/engine/FolderLock.h"
#include "core/engine/MidiCntrState.h"

#include <juce_events/juce_events.h>

#include <cstdio>

namespace
{
// How many arguments an operation takes, its name included; 0 for one not understood.
int argumentCount (const char* operation)
{
    const juce::String op (operation);
    return op == "slot" ? 4 : (op == "item" || op == "port" || op == "hold" ? 3 : (op == "lastwait" ? 2 : 0));
}

constexpr int lockTurnWaitMs = 60 * 1000;

bool takeTurn (const juce::File& folder, const juce::File& log, const juce::String& line,
               const std::function<void()>& whileHeld = nullptr)
{
    const ScopedFolderLock lock (folder, lockTurnWaitMs);

    if (! lock.isLocked())
        return false;

    const int fd = open (log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const auto text = (line + "\n").toStdString();
    const bool written = fd >= 0 && write (fd, text.data(), text.size()) == (ssize_t) text.size();

    if (fd >= 0)
        close (fd);

    if (whileHeld != nullptr)
        whileHeld();

    return written;
}

int lockTurns (const juce::File& folder, const juce::File& log, const juce::String& name,
               const juce::File& signals, const juce::String& mode)
{
    const int heldWriter = open (HeldRename::heldPipe (signals).getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
    const int releaseReader = open (HeldRename::releasePipe (signals).getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);

    if (heldWriter < 0 || releaseReader < 0)
        return 2;

    const auto tell = [heldWriter]
    {
        const char byte = 1;
        return write (heldWriter, &byte, 1) == 1;
    };

    if (mode == "hold")
    {
        const bool first = takeTurn (folder, log, name, [&]
        {
            if (tell())
                HeldRename::readOneByte (releaseReader);
        });

        return first && takeTurn (folder, log, name + " again") ? 0 : 1;
    }

    if (mode == "wait")
    {
        setFolderLockWaitHook ([&] (const juce::File&, int) { tell(); });
        return takeTurn (folder, log, name) ? 0 : 1;
    }

    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s FOLDER [slot BANK SLOT BYTE] [item INDEX TEXT] [port INDEX TEXT]...\n", argv[0]);
        return 2;
    }

    const juce::File folder { juce::String (juce::CharPointer_UTF8 (argv[1])) };

    if (argc == 7 && juce::String (argv[2]) == "lock")
        return lockTurns (folder, juce::File (juce::CharPointer_UTF8 (argv[3])), juce::CharPointer_UTF8 (argv[4]),
                          juce::File (juce::CharPointer_UTF8 (argv[5])), argv[6]);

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

    MidiCntrStateOptions options { folder, std::make_shared<InProcessMidiBackend>() };

    for (int i = 2; i + 1 < argc; ++i)
        if (juce::String (argv[i]) == "lastwait")
            options.lastSaveWaitMs = juce::String (argv[i + 1]).getIntValue();

    MidiCntrState state (options);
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
        else if (op == "lastwait" && i + 1 < argc)
        {
            i += 2;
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
