// What a key of the computer keyboard or of the keyboard on screen holds while it is down.
#include "model/HeldNote.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// Found by the test framework's printer next to the type.
void PrintTo (const HeldNote::Note& n, std::ostream* os)
{
    *os << "note " << n.number << " on channel " << n.channel;
}

namespace
{
    using Note = HeldNote::Note;

    /** One thing done to the key: a press of a note on a channel, or a release (note -1 for
        none), with the note it must hand back and the note it holds after.
    */
    struct Step
    {
        bool press;
        int channel;
        int note;
        std::optional<Note> handedBack;
        int heldAfter;
    };

    Step press (int channel, int note, std::optional<Note> handedBack, int heldAfter)
    {
        return { true, channel, note, handedBack, heldAfter };
    }

    Step release (std::optional<Note> handedBack)
    {
        return { false, 0, 0, handedBack, -1 };
    }
}

TEST (HeldNote, TheReleaseSilencesExactlyTheNoteThePressPlayed)
{
    const auto none = std::optional<Note>();

    struct Case { const char* what; std::vector<Step> steps; };
    const Case cases[] = {
        { "a press and its release",
          { press (1, 36, Note { 1, 36 }, 36), release (Note { 1, 36 }) } },
        { "auto-repeat plays nothing more, and one release is enough",
          { press (1, 36, Note { 1, 36 }, 36), press (1, 36, none, 36), press (1, 36, none, 36),
            release (Note { 1, 36 }), release (none) } },
        { "the octave moved while the key was down",
          { press (1, 36, Note { 1, 36 }, 36), press (1, 48, none, 36), release (Note { 1, 36 }) } },
        { "the MIDI channel changed while the key was down",
          { press (3, 40, Note { 3, 40 }, 40), press (4, 40, none, 40), release (Note { 3, 40 }) } },
        { "after its release the key plays where it is told",
          { press (1, 36, Note { 1, 36 }, 36), release (Note { 1, 36 }),
            press (9, 48, Note { 9, 48 }, 48), release (Note { 9, 48 }) } },
        { "the lowest and the highest note",
          { press (16, 0, Note { 16, 0 }, 0), release (Note { 16, 0 }),
            press (1, 127, Note { 1, 127 }, 127), release (Note { 1, 127 }) } },
        { "notes past either end play nothing",
          { press (1, 128, none, -1), release (none), press (1, -1, none, -1), release (none),
            press (1, 139, none, -1), press (1, 60, Note { 1, 60 }, 60) } },
        { "a release without a press",
          { release (none) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        HeldNote key;
        int stepNumber = 0;

        for (const auto& step : c.steps)
        {
            SCOPED_TRACE ("step " + std::to_string (++stepNumber));
            const auto handedBack = step.press ? key.press (step.channel, step.note) : key.release();

            EXPECT_EQ (handedBack, step.handedBack);
            EXPECT_EQ (key.getNote(), step.heldAfter);
            EXPECT_EQ (key.isHeld(), step.heldAfter >= 0);
        }
    }
}
