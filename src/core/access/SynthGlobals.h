// What the global settings panel may do: read and change the synth's global parameters.
#pragma once

/** The synth's global parameters as last received or edited, by row of the global settings
    table. Message thread only.
*/
class SynthGlobals
{
public:
    virtual ~SynthGlobals() = default;

    /** A row outside the table reads 0. */
    virtual int getGlobalParameter (int row) const = 0;

    /** The row takes the value and the synth gets it as the global parameter's NRPN. */
    virtual void setGlobalParameter (int row, int nrpn, int value) = 0;
};
