// Menus open real windows, so these run on the X server.
#include <gtest/gtest.h>

#include "widgets/PopupHelpers.h"

#include "WindowTestSupport.h"

using WindowTest::pumpMessages;

TEST (PopupMenu, DismissedCategoryMenuReportsNoCategoryAndADeletedOwnerHearsNothing)
{
    int alive = -99;
    int deleted = -99;

    juce::Component owner;
    PopupHelpers::showCategoryMenu (&owner, [&] (int c) { alive = c; });

    {
        auto doomed = std::make_unique<juce::Component>();
        PopupHelpers::showCategoryMenu (doomed.get(), [&] (int c) { deleted = c; });
    }

    pumpMessages (100);
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (100);

    EXPECT_EQ (alive, -1);
    EXPECT_EQ (deleted, -99);
}
