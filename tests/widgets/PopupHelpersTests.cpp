// The popup menu look and the sound category menu.
#include <gtest/gtest.h>

#include "model/ProgramImage.h"
#include "widgets/PopupHelpers.h"

// Repeated calls return the same object, so every menu shares one look.
TEST (PopupHelpers, OneSharedLookWithTheMenuColours)
{
    auto& look = PopupHelpers::makePopupMenuLookAndFeel();
    EXPECT_EQ (&look, &PopupHelpers::makePopupMenuLookAndFeel());

    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff000000));
    EXPECT_EQ (look.findColour (juce::PopupMenu::textColourId), juce::Colour (0xffffffff));
    EXPECT_EQ (look.findColour (juce::PopupMenu::headerTextColourId), juce::Colour (0xffffffff));
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xff808080));
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xffffffff));
}

TEST (PopupHelpers, CategoryMenuListsTheCategoriesUnderIdsFromOne)
{
    const auto menu = PopupHelpers::buildCategoryMenu();
    // The menu has one item per sound category and no separators or headers.
    ASSERT_EQ (menu.getNumItems(), ProgramImage::numSoundCategories);

    int category = 0;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++category)
    {
        const auto& item = it.getItem();
        // IDs start at 1 because a JUCE popup menu reserves result 0 for a dismissed menu.
        EXPECT_EQ (item.itemID, category + 1);
        EXPECT_EQ (item.text, kSoundCategories[category]);
        EXPECT_TRUE (item.isEnabled);
        EXPECT_FALSE (item.isTicked);
    }
}

TEST (PopupHelpers, MenuResultsBecomeCategories)
{
    // Each pair is a menu result and the category it should give. Result 1 gives category 0 and 26
    // gives 25. Results outside 1..26, such as 0, 27 and -5, give -1.
    const std::pair<int, int> cases[] = { { 1, 0 }, { 26, 25 }, { 0, -1 }, { 27, -1 }, { -5, -1 } };

    for (const auto& [result, category] : cases)
        EXPECT_EQ (PopupHelpers::categoryFromMenuResult (result), category) << "result " << result;
}
