// The popup menu look and the asynchronous sound category menu.
#include "widgets/PopupHelpers.h"

#include "model/ProgramImage.h"
#include "widgets/ModalClosing.h"
#include "widgets/Palette.h"

namespace PopupHelpers
{
juce::LookAndFeel& makePopupMenuLookAndFeel()
{
    struct PopupLook : public juce::LookAndFeel_V2
    {
        PopupLook()
        {
            setColour (juce::PopupMenu::backgroundColourId, Palette::black);
            setColour (juce::PopupMenu::textColourId, Palette::white);
            setColour (juce::PopupMenu::headerTextColourId, Palette::white);
            setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::menuHighlight);
            setColour (juce::PopupMenu::highlightedTextColourId, Palette::white);
        }
    };

    static PopupLook look;
    return look;
}

juce::PopupMenu buildCategoryMenu()
{
    juce::PopupMenu menu;

    for (int category = 0; category < ProgramImage::numSoundCategories; ++category)
        menu.addItem (category + 1, kSoundCategories[category]);

    return menu;
}

int categoryFromMenuResult (int menuResult) noexcept
{
    return juce::isPositiveAndNotGreaterThan (menuResult, ProgramImage::numSoundCategories) ? menuResult - 1 : -1;
}

namespace
{
    void showAsync (juce::PopupMenu menu, const juce::PopupMenu::Options& options, std::function<void (int)> onClosed)
    {
        menu.setLookAndFeel (&makePopupMenuLookAndFeel());
        auto closing = std::make_shared<ModalClosing>();

        // The menu's picture and the keyboard focus are put right before the result is acted
        // on, so that a file dialog or an overlay that the result opens finds the window clean
        // and takes the focus from there.
        menu.showMenuAsync (options, [closing, onClosed = std::move (onClosed)] (int result)
                            {
                                closing->closed();
                                onClosed (result);
                            });

        // The menu's window has gone by the time the result arrives: its place is taken now.
        closing->opened();
    }
}

void showMenuAtMouse (juce::PopupMenu menu, juce::Component* owner, std::function<void (int)> onResult)
{
    juce::Component::SafePointer<juce::Component> safeOwner (owner);

    showAsync (std::move (menu), juce::PopupMenu::Options().withMousePosition(),
               [safeOwner, onResult = std::move (onResult)] (int result)
               {
                   if (safeOwner != nullptr && onResult != nullptr)
                       onResult (result);
               });
}

void showMenuBelow (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> onResult)
{
    juce::Component::SafePointer<juce::Component> safeTarget (target);
    const bool hasTarget = target != nullptr;

    const auto options = target != nullptr ? juce::PopupMenu::Options().withTargetComponent (target)
                                           : juce::PopupMenu::Options().withMousePosition();

    showAsync (std::move (menu), options,
               [safeTarget, hasTarget, onResult = std::move (onResult)] (int result)
               {
                   if ((safeTarget != nullptr || ! hasTarget) && onResult != nullptr)
                       onResult (result);
               });
}

void showCategoryMenu (juce::Component* owner, std::function<void (int category)> onChosen)
{
    showMenuAtMouse (buildCategoryMenu(), owner,
                     [onChosen = std::move (onChosen)] (int result)
                     {
                         if (onChosen != nullptr)
                             onChosen (categoryFromMenuResult (result));
                     });
}
} // namespace PopupHelpers
