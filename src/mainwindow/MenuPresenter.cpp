// The presenter that shows the settings panels' popup menus for real.
#include "mainwindow/MenuPresenter.h"

#include "widgets/PopupHelpers.h"

MenuPresenter makeAsyncMenuPresenter()
{
    return [] (juce::PopupMenu menu, juce::Component& owner, juce::Component* target,
               std::function<void (int)> onResult)
    {
        // The host may close the editor while the menu is open: the choice then goes nowhere.
        const juce::Component::SafePointer<juce::Component> safeOwner (&owner);

        auto whileOwnerLives = [safeOwner, onResult = std::move (onResult)] (int result)
        {
            if (safeOwner != nullptr && onResult != nullptr)
                onResult (result);
        };

        if (target != nullptr)
            PopupHelpers::showMenuBelow (std::move (menu), target, std::move (whileOwnerLives));
        else
            PopupHelpers::showMenuAtMouse (std::move (menu), &owner, std::move (whileOwnerLives));
    };
}
