// The presenter that shows the settings panels' popup menus for real.
#include "mainwindow/MenuPresenter.h"

#include "widgets/PopupHelpers.h"

MenuPresenter makeAsyncMenuPresenter()
{
    return [] (juce::PopupMenu menu, juce::Component& owner, juce::Component* target,
               std::function<void (int)> onResult)
    {
        menu.setLookAndFeel (&PopupHelpers::makePopupMenuLookAndFeel());

        auto options = juce::PopupMenu::Options();
        options = target != nullptr ? options.withTargetComponent (target) : options.withMousePosition();

        // The host may close the editor while the menu is open: the choice then goes nowhere.
        const juce::Component::SafePointer<juce::Component> safeOwner (&owner);

        menu.showMenuAsync (options, [safeOwner, onResult = std::move (onResult)] (int result)
                            {
                                if (safeOwner != nullptr && onResult != nullptr)
                                    onResult (result);
                            });
    };
}
