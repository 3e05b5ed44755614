// The popup menu look and the asynchronous sound category menu.
#include "widgets/PopupHelpers.h"

#include "model/ProgramImage.h"

namespace PopupHelpers
{
juce::LookAndFeel& makePopupMenuLookAndFeel()
{
    struct PopupLook : public juce::LookAndFeel_V2
    {
        PopupLook()
        {
            setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff000000));
            setColour (juce::PopupMenu::textColourId, juce::Colour (0xffffffff));
            setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xffffffff));
            setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff808080));
            setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffffffff));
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

void showMenuAtMouse (juce::PopupMenu menu, juce::Component* owner, std::function<void (int)> onResult)
{
    menu.setLookAndFeel (&makePopupMenuLookAndFeel());
    juce::Component::SafePointer<juce::Component> safeOwner (owner);

    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                        [safeOwner, onResult = std::move (onResult)] (int result)
                        {
                            if (safeOwner != nullptr && onResult != nullptr)
                                onResult (result);
                        });
}

void showMenuBelow (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> onResult)
{
    menu.setLookAndFeel (&makePopupMenuLookAndFeel());
    juce::Component::SafePointer<juce::Component> safeTarget (target);
    const bool hasTarget = target != nullptr;

    const auto options = target != nullptr ? juce::PopupMenu::Options().withTargetComponent (target)
                                           : juce::PopupMenu::Options().withMousePosition();

    menu.showMenuAsync (options,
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
