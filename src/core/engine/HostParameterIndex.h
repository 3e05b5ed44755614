// The index of every host parameter, in the order the host sees them.
#pragma once

/** The host's parameters in the order the host sees them: the program image's first 184
    bytes, then what the synth is played with.
*/
struct HostParameterIndex
{
    static constexpr int numSynthParameters = 184;  // 0..183: edit buffer bytes
    static constexpr int program = 184;
    static constexpr int firstController = 185;     // controllers 0..127
    static constexpr int modWheel = 186;            // controller 1
    static constexpr int volume = 192;              // controller 7
    static constexpr int bank = 217;                // controller 32
    static constexpr int firstAftertouch = 313;     // notes 0..127
    static constexpr int pitchBend = 441;
    static constexpr int channelPressure = 442;
    static constexpr int count = 443;
};
