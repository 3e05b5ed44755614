// Times the receive of one whole bank from the stand-in synth over cables that keep the MIDI wire's pace.
#pragma once

/** How long a bank receive took, against the least the wire allows. */
struct BankReceiveFigures
{
    bool completed = false;         // the end of the transfer was reported in time
    double seconds = 0.0;           // from the first request to the end of the transfer
    double wireLimitSeconds = 0.0;  // every byte of the 128 requests and 128 dumps back to back
    int programsMatching = 0;       // received programs equal to the synth's, of 128
    long long bytesToSynth = 0;
    long long bytesToPlugin = 0;

    double ratio() const noexcept   { return wireLimitSeconds > 0.0 ? seconds / wireLimitSeconds : 0.0; }
};

/** A controller state whose ports reach the stand-in synth through MidiCables receives bank
    0..2 the way the bank browser's receive does: it asks for program 0 and asks for each next
    program when a dump has arrived. Gives up after timeoutSeconds.
*/
BankReceiveFigures runBankReceive (int bank, double timeoutSeconds);
