// Menus open real windows, so these run on the X server.
#include <gtest/gtest.h>

#include "widgets/PopupHelpers.h"

#include "support/MessagePump.h"


TEST (PopupMenu, DismissedCategoryMenuReportsNoCategoryAndADeletedOwnerHearsNothing)
{
    // -99 marks a callback that never ran; a dismissed menu reports -1.
    int alive = -99;
    int deleted = -99;

    juce::Component owner;
    PopupHelpers::showCategoryMenu (&owner, [&] (int c) { alive = c; });

    {
        // Destroyed at the end of this block, before the menus are dismissed, so its callback must
        // never run.
        auto doomed = std::make_unique<juce::Component>();
        PopupHelpers::showCategoryMenu (doomed.get(), [&] (int c) { deleted = c; });
    }

    MessagePump::dispatchPending();
    juce::PopupMenu::dismissAllActiveMenus();
    MessagePump::dispatchPending();

    EXPECT_EQ (alive, -1);
    EXPECT_EQ (deleted, -99);
}
