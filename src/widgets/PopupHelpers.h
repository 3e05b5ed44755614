// Helpers that every popup menu of the editor uses.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Helpers that every popup menu of the editor uses.

    Menus are always shown asynchronously: a plug-in's editor must never run a modal loop (the
    host may close the window while a menu is open). Building a menu is kept apart from acting
    on its result, so both can be checked without a person.

    When a menu shown here closes, before its result is acted on, the windows it lay over
    are repainted at once where it was (its picture never stays behind, not even under a file
    dialog that the result opens), and the keyboard focus goes back to the component that
    had it when the menu opened.
*/
namespace PopupHelpers
{
    /** The one look of every popup menu: black background, white text, grey highlight. Created
        on the first call and kept until the plug-in is unloaded.
    */
    juce::LookAndFeel& makePopupMenuLookAndFeel();

    /** The 26 sound categories, category c under the item id c + 1. */
    juce::PopupMenu buildCategoryMenu();

    /** The category that a result of the category menu chose, or -1 when it was dismissed. */
    int categoryFromMenuResult (int menuResult) noexcept;

    /** Shows a menu with the popup look at the mouse position. The callback receives the
        chosen item id (0 when dismissed) and is not called when `owner` is deleted first.
    */
    void showMenuAtMouse (juce::PopupMenu menu, juce::Component* owner, std::function<void (int)> onResult);

    /** Shows a menu with the popup look beneath `target` (a button, a label). The callback
        receives the chosen item id (0 when dismissed) and is not called when `target` is
        deleted first.
    */
    void showMenuBelow (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> onResult);

    /** Shows the category menu at the mouse position; the callback receives the chosen
        category 0..25 or -1, unless `owner` was deleted first.
    */
    void showCategoryMenu (juce::Component* owner, std::function<void (int category)> onChosen);
}
