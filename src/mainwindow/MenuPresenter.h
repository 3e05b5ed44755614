// How the settings panels put up their popup menus, replaceable so that tests answer them.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Puts up a popup menu for a component and hands the chosen item id (0 when dismissed) to
    the callback.

    The default shows the menu asynchronously in the popup look, beneath `target` or, when
    target is null, at the mouse; the callback is dropped when `owner` is deleted before the
    menu closes. Tests put their own presenter in its place to read the menu and answer it.
*/
using MenuPresenter = std::function<void (juce::PopupMenu menu, juce::Component& owner, juce::Component* target,
                                          std::function<void (int result)> onResult)>;

/** The presenter that shows real menus. */
MenuPresenter makeAsyncMenuPresenter();
