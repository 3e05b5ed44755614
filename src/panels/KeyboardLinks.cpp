// The keyboard drawer's callbacks into the note player.
#include "panels/KeyboardLinks.h"

#include "core/access/NotePlayer.h"

namespace KeyboardLinks
{
    // Every lambda holds the player by reference; move sends the value to the pitch or the
    // modulation wheel by the flag.
    WheelCnt::Sender wheelSender (NotePlayer& player)
    {
        WheelCnt::Sender sender;
        sender.hold = [&player] (bool isPitch) { player.holdWheel (isPitch); };
        sender.letGo = [&player] (bool isPitch) { player.releaseWheel (isPitch); };
        sender.move = [&player] (bool isPitch, int value)
        {
            if (isPitch)
                player.movePitchWheel (value);
            else
                player.moveModWheel (value);
        };

        return sender;
    }

    OctaveKeyClass::OctaveChosen baseOctave (NotePlayer& player)
    {
        // The chosen octave is passed on unchanged.
        return [&player] (int octave) { player.setBaseOctave (octave); };
    }

    VelIndClass::Velocity fixedVelocity (NotePlayer& player)
    {
        // A getter and setter pair that reads and writes the player's fixed velocity at call time
        // rather than keeping a copy.
        return { [&player] { return player.getFixedVelocity(); },
                 [&player] (int value) { player.setFixedVelocity (value); } };
    }
}
