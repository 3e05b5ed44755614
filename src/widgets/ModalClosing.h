// What a menu, file dialog or message box leaves to put right when it closes: its picture and the keyboard focus.
#pragma once

#include "widgets/FocusReturn.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** What a menu, file dialog or message box of the plug-in leaves to put right when it closes.

    Its picture: the plug-in's windows that it lay over are repainted at once where it was.
    Under X they would otherwise be repainted only once the server's notice that they are
    uncovered is read, and that notice can wait in the plug-in's connection until the next
    event arrives (the pointer moving). And the keyboard focus, which goes back to the
    component that had it before (FocusReturn).

    Make one just before the menu or dialog opens (it notes the focus), call opened() just
    after (it notes the window that opened) and closed() from the answer's callback, before
    the answer is acted on: a dialog or overlay that the answer opens then finds the windows
    clean and takes the focus from there. Message thread only.
*/
class ModalClosing
{
public:
    /** Notes the component that has the keyboard focus, and the modal component, now. */
    ModalClosing();

    /** Notes the window that opened since this was made: the component that became modal (a
        menu's, a file dialog's or a message box's window is modal from the moment it shows).
        A dialog of another process (a native file chooser) leaves nothing to note.
    */
    void opened();

    /** Hides the window if it still shows (the framework deletes a dialog only after the
        answer's callback), repaints at once what lay under it and gives the focus back.
    */
    void closed() const;

    /** Repaints at once what every window of the plug-in shows in this area of the screen. */
    static void repaintUnder (juce::Rectangle<int> screenArea);

private:
    FocusReturn focus;
    juce::Component::SafePointer<juce::Component> modalBefore;
    juce::Component::SafePointer<juce::Component> window;
    juce::Rectangle<int> area;      // where the window lay when it opened
};
