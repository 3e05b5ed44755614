// The text-input overlay's category menu, opened for real on the X server.
#include <gtest/gtest.h>

#include "model/ProgramImage.h"
#include "widgets/TextInputCont.h"

#include "widgets/WidgetTestSupport.h"
#include "window/WindowTestSupport.h"

#include <memory>

namespace
{
    // The menu's window: the desktop window that is not the overlay's.
    juce::Component* openMenuWindow (const TextInputCont& overlay)
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent (i); c != nullptr && c != &overlay && c->isShowing())
                return c;

        return nullptr;
    }

    // The overlay in a window of its own that holds the keyboard focus: without a window
    // manager a menu closes itself as soon as no window of the plug-in has the focus.
    void showOnDesktop (TextInputCont& overlay)
    {
        overlay.setBounds (100, 100, 500, 400);
        overlay.addToDesktop (0);
        overlay.setVisible (true);
        overlay.textEditor.grabKeyboardFocus();
        MessagePump::dispatchPending();
    }

    void pressAt (TextInputCont& overlay, float x, float y)
    {
        overlay.mouseDown (WidgetTest::mouseAt (overlay, x, y));
    }
}

TEST (TextInputContMenu, OnlyAPressStrictlyInsideTheShownCategoryBoxOpensTheMenu)
{
    juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;

    // Width 500: the box spans x 110..390 and y 94..124, borders excluded.
    struct Case { int category; float x, y; bool opens; };
    const Case cases[] = { { 3, 110, 100, false }, { 3, 390, 100, false }, { 3, 200, 94, false },
                           { 3, 200, 124, false }, { 3, 111, 95, true },   { 3, 389, 123, true },
                           { 3, 250, 60, false },  { -1, 250, 109, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.category) + " at " + juce::String (c.x) + ", " + juce::String (c.y));
        TextInputCont overlay;
        overlay.setSize (500, 400);
        overlay.showDialog ("Program name:", "Lead", "CANCEL", "OK", "", c.category);

        pressAt (overlay, c.x, c.y);
        const bool opened = juce::PopupMenu::dismissAllActiveMenus();   // the menu window opens at once
        MessagePump::dispatchPending();

        EXPECT_EQ (opened, c.opens);
        EXPECT_EQ (overlay.category, c.category);   // dismissing keeps the category
    }
}

TEST (TextInputContMenu, ItemChosenInTheMenuBecomesTheCategory)
{
    juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
    TextInputCont overlay;
    overlay.setSize (500, 400);
    overlay.showDialog ("Program name:", "Lead", "CANCEL", "OK", "", 30);
    showOnDesktop (overlay);

    pressAt (overlay, 250, 109);
    MessagePump::dispatchPending();
    auto* menu = openMenuWindow (overlay);
    ASSERT_NE (menu, nullptr);

    WindowTest::chooseItem (*menu, 5);
    MessagePump::dispatchPending();

    EXPECT_EQ (overlay.category, 4);
    EXPECT_EQ (overlay.getCategoryText(), kSoundCategories[4]);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST (TextInputContMenu, OverlayDeletedWhileItsMenuIsOpenHearsNothing)
{
    // Run under AddressSanitizer: the menu's answer must not reach the deleted overlay.
    juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
    auto overlay = std::make_unique<TextInputCont>();
    overlay->setSize (500, 400);
    overlay->showDialog ("Program name:", "Lead", "CANCEL", "OK", "", 0);
    showOnDesktop (*overlay);

    pressAt (*overlay, 250, 109);
    MessagePump::dispatchPending();
    juce::Component::SafePointer<juce::Component> menu (openMenuWindow (*overlay));
    ASSERT_NE (menu, nullptr);

    // The overlay goes while its menu is open, and an item is chosen before the menu notices.
    overlay.reset();
    ASSERT_NE (menu, nullptr);
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    MessagePump::dispatchPending();
    juce::PopupMenu::dismissAllActiveMenus();
    MessagePump::dispatchPending();
}
