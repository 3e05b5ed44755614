// The keyboard focus, noted before a menu or dialog opens and given back when it closes.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The keyboard focus, noted when a menu or dialog opens and given back when it closes.

    Keys typed after a menu or dialog closed must reach whatever had them before, the
    computer-keyboard player strip above all, without a click on it first. The window that
    holds that component may have lost the system's keyboard focus while the menu or dialog
    was open (to the menu's own window, or to the file dialog); it gets it back too.

    Nothing happens when the component went away or no longer shows, or when nothing had
    the focus. Message thread only.
*/
class FocusReturn
{
public:
    /** Notes the component that has the keyboard focus now. */
    FocusReturn();

    /** Notes the given component (may be null: nothing to give back). */
    explicit FocusReturn (juce::Component* component);

    /** Gives the focus back to the noted component, bringing the system's focus back to its
        window first when another window took it.
    */
    void restore() const;

    juce::Component* getComponent() const noexcept     { return component.getComponent(); }

    /** Gives a component that opens for typing (a name field) the keyboard focus, to keep.

        Its window may have lost the system's focus to a message box or a menu, and get it
        back only now, from this call or from the click that opened the field: the window's
        own notice that it has the focus again comes later, and would hand the keys to
        whatever had them when the window lost the focus. So the component is made the one
        that its window gives them to. Nothing happens when the component does not show.
    */
    static void giveTo (juce::Component& component);

private:
    juce::Component::SafePointer<juce::Component> component;
};
