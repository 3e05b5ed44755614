// What the editor may do with the sound being edited and with the synth's banks A, B and C.
#pragma once

#include "model/Bank_Program.h"
#include "model/ProgramImage.h"
#include "model/ProgramLocation.h"

#include <array>

/** The sound being edited (the edit buffer) and the synth's banks A, B and C as the plug-in
    holds them, with the program last selected on the synth.

    The banks are read through the model's bank, read-only; every change is one of the calls
    below, which also tell the editor (the events the plug-in posts) what changed.

    Message thread only.
*/
class ProgramsAndBanks
{
public:
    using Banks = std::array<const ProgramBank*, ProgramLocation::numSynthBanks>;

    virtual ~ProgramsAndBanks() = default;

    //==============================================================================
    // The sound being edited.

    /** The edit buffer's bytes (zeros while it was never set). */
    virtual ProgramImage::Bytes getEditBuffer() const = 0;

    /** The name in the edit buffer, not trimmed. */
    virtual juce::String getEditBufferName() const = 0;

    /** The sound category byte of the edit buffer. */
    virtual int getEditBufferCategory() const = 0;

    /** The program becomes the edit buffer (nothing is sent to the synth); the editor hears
        editBufferLoaded and the host the values that changed.
    */
    virtual void loadIntoEditBuffer (const ProgramImage::Bytes& program) = 0;

    //==============================================================================
    // Banks A, B and C.

    /** Whether bank is 0..2 and the banks are made. */
    virtual bool isSynthBank (int bank) const = 0;

    /** Bank 0..2 to read; a bank outside them gives the nearest one. */
    virtual const ProgramBank& getSynthBank (int bank) const = 0;

    /** All three, for the program grids. */
    virtual Banks getSynthBanks() const = 0;

    /** The program goes into slot 0..127 of bank 0..2 (the editor hears programStored), then
        into the edit buffer (editBufferLoaded). Nothing is sent to the synth. A bank or slot
        that does not exist changes nothing.
    */
    virtual void storeProgram (int bank, int slot, const ProgramImage::Bytes& program) = 0;

    /** Writes the sound category into slot 0..127 of bank 0..2. */
    virtual void setProgramCategory (int bank, int slot, int category) = 0;

    /** Every slot of the bank becomes the default program. */
    virtual void initialiseBank (int bank) = 0;

    /** The bank becomes factory bank 0..2. */
    virtual void loadFactoryBank (int bank, int factoryBank) = 0;

    /** Program dumps (DsiPacking::programDumpSize each) fill the bank's slots from the first
        on, as Bank_Program::loadSysexBank does.
    */
    virtual void loadBankFromDumps (int bank, const juce::Array<juce::uint8>& dumps) = 0;

    //==============================================================================
    // The program selected on the synth.

    /** The bank and program last selected (by the editor, the host or the synth). */
    virtual ProgramLocation getCurrentLocation() const = 0;

    /** Selects the program: its stored bytes become the edit buffer, the synth gets bank
        select and program change, and the host hears BANK and PROGRAM.
    */
    virtual void selectProgram (ProgramLocation location) = 0;
};
