// WriteCommands: opens and closes the write dialog and writes the edited program into the chosen slot of the synth.
#pragma once

#include "library/WriteSnd.h"
#include "mainwindow/DeferredDelete.h"
#include "widgets/FocusReturn.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class EditorMemory;
class ProgramsAndBanks;
class SynthTransfers;

/** Owns the write dialog (WriteSnd) while it is open, shows it over its owner and acts on its
    WRITE and CANCEL buttons.

    WRITE stores the program in the edit buffer, under the name and with the category that
    the dialog shows, into the chosen slot of the mirrored bank, gives the edit buffer the
    same name and category, makes that slot the current location and sends the synth the
    300-byte program dump of it (no program change; nothing while the output is closed).
    Then the dialog closes as with CANCEL.

    Closing hides the dialog at once and deletes it a moment later, never inside its own
    button's callback; onClosed then tells the owner. Message thread only.
*/
class WriteCommands : private qevbutChangeListener
{
public:
    /** The dialog reads the edit buffer and the banks, the write goes through the transfers,
        and the dialog takes the editor's scale from its memory.
    */
    WriteCommands (const ProgramsAndBanks& programs, SynthTransfers& transfers, const EditorMemory& memory,
                   juce::Component& dialogOwner);
    ~WriteCommands() override;

    /** Builds the dialog for the edit buffer and the current location, adds it to the owner
        on top, lays it out (width, height as for WriteSnd::layout) and shows it. Nothing
        while it is open.
    */
    void open (int width, int height);

    /** Hides the dialog and deletes it soon after. Nothing while it is closed. */
    void close();

    bool isOpen() const noexcept                { return dialog != nullptr; }
    WriteSnd* getDialog() const noexcept        { return dialog.get(); }

    /** Lays the open dialog out again. */
    void layout (int width, int height);

    /** The write itself, for the dialog's current choice; false when nothing was written
        (no dialog, or a destination outside the synth's banks). The dialog stays open.
    */
    bool writeProgram();

    /** Called after WRITE or CANCEL closed the dialog. */
    std::function<void()> onClosed;

private:
    void qevbutChanged (QevBut* button) override;

    const ProgramsAndBanks& programs;
    SynthTransfers& transfers;
    const EditorMemory& memory;
    juce::Component& owner;
    std::unique_ptr<WriteSnd> dialog;
    DeferredDelete closedDialogs;
    FocusReturn focusBeforeDialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WriteCommands)
};
