// What the editor may send to the synth and ask of it: programs, the edit buffer and whole banks.
#pragma once

#include "core/engine/BankTransferKind.h"
#include "model/ProgramImage.h"
#include "model/ProgramLocation.h"

/** Transfers between the plug-in and the synth: the edit buffer asked for or sent, a program
    written into one of the synth's slots, and where a bank transfer stands.

    Every message leaves through the one send queue of the plug-in's MIDI output; with no
    output open nothing is sent and nothing fails. Message thread only.
*/
class SynthTransfers
{
public:
    virtual ~SynthTransfers() = default;

    /** Asks the synth for its edit buffer; its answer becomes the plug-in's. */
    virtual void requestEditBuffer() = 0;

    /** The program goes to the synth as an edit buffer dump: the synth plays it, and none of
        its stored programs changes.
    */
    virtual void sendEditBufferDump (const ProgramImage::Bytes& program) = 0;

    /** Writes the program into a slot of the synth: the location becomes current, the
        program goes into that slot of the plug-in's bank and into the edit buffer (the editor
        hears programStored and editBufferLoaded), and the synth gets it as a program dump.
        A bank or slot that does not exist changes and sends nothing; returns whether it was
        written.
    */
    virtual bool writeProgram (ProgramLocation destination, const ProgramImage::Bytes& program) = 0;

    //==============================================================================
    // Bank transfers. The editor runs them; the MIDI input reads where one stands for every
    // program dump it receives.

    virtual BankTransferState getTransfer() const = 0;
    virtual void setTransfer (BankTransferState transfer) = 0;

    /** The bank and slot of the program a bank receive stored last. */
    virtual ProgramLocation getLastTransferred() const = 0;

    /** Asks the synth for one program of a bank; a receive asks for the first and the synth's
        answers lead on to the next.
    */
    virtual void requestProgram (ProgramLocation location) = 0;

    /** Sends slot 0..127 of bank 0..2 to the same slot of the synth, as a program dump. */
    virtual void transmitProgram (ProgramLocation location) = 0;

    /** The editor hears of a transmitted program as of a received one (bankTransferProgress),
        and, after the last, that the transfer ended (bankTransferEnded).
    */
    virtual void reportTransmitted (ProgramLocation location, bool last) = 0;

    //==============================================================================
    /** The receiver forgets the NRPN number the synth named last: a value that arrives
        before the synth names one again is not taken.
    */
    virtual void forgetReceivedNrpn() = 0;
};
