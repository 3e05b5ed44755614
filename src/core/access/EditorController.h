// The editor's whole view of the plug-in: one interface for each task, handed out by the window's root.
#pragma once

#include "core/access/ConnectionCheck.h"
#include "core/access/EditorEvents.h"
#include "core/access/EditorMemory.h"
#include "core/access/MidiSettings.h"
#include "core/access/NotePlayer.h"
#include "core/access/PluginSettings.h"
#include "core/access/PresetBank.h"
#include "core/access/ProgramsAndBanks.h"
#include "core/access/SynthGlobals.h"
#include "core/access/SynthTransfers.h"
#include "model/ParameterSink.h"

/** Everything the editor may ask of the plug-in, one interface per task. Only the editor
    window and its root component (MainComp) see all of it; the root hands each panel, page
    and helper the interfaces it needs, so that what a page may do can be read from its
    constructor. The plug-in adapter implements it over the controller state (StateAccess).

    Each interface lives as long as the plug-in. Message thread only.
*/
class EditorController
{
public:
    virtual ~EditorController() = default;

    /** Edits of synth parameters, sent to the synth and the host. */
    virtual ParameterSink& parameters() noexcept = 0;

    /** The sound being edited and banks A, B and C. */
    virtual ProgramsAndBanks& programs() noexcept = 0;

    /** The plug-in's preset bank (the host's programs) and its states. */
    virtual PresetBank& presets() noexcept = 0;

    /** Programs, the edit buffer and banks to and from the synth. */
    virtual SynthTransfers& transfers() noexcept = 0;

    /** The ports, the SysEx size, the instrument's clock, thru and latency. */
    virtual MidiSettings& midiSettings() noexcept = 0;

    /** Whether the synth answers, and the check that looks for it. */
    virtual ConnectionCheck& connectionCheck() noexcept = 0;

    /** The synth's global parameters. */
    virtual SynthGlobals& globals() noexcept = 0;

    /** The MIDI channel, the window size to keep, the files' folder and notices. */
    virtual PluginSettings& settings() noexcept = 0;

    /** Notes, wheels, the keyboard's octave and velocity, the command keys. */
    virtual NotePlayer& notePlayer() noexcept = 0;

    /** The events for the editor. */
    virtual EditorEvents& events() noexcept = 0;

    /** What the editor keeps across its windows. */
    virtual EditorMemory& memory() noexcept = 0;

    /** Whether this is the instrument build rather than the controller build. */
    virtual bool isInstrument() const noexcept = 0;
};
