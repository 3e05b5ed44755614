// The library window's content: tabs, pages made on first use, dragging, title and status line.
#include "library/Lib_Manager_Comp.h"

#include "library/LibClass.h"
#include "library/Lib_Manager_Win.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

namespace
{
    // Pages that are not shown are moved here before they are hidden, outside the content's area.
    const juce::Rectangle<int> parkedPageBounds (-1000, -1000, 20, 20);
    // The keyboard strip sits on the title strip (drawn from y 4 to 24), so a press on it can move
    // the window as the title band does.
    const juce::Rectangle<int> keyPlayerBounds (100, 4, 200, 20);

    struct TabSpec
    {
        const char* caption;
        int id;
        const char* helpText;
    };

    // A tab's place in this table picks its rectangle in resized(): the first at x 20, the second
    // at x 130.
    const TabSpec tabSpecs[] = {
        { "PRESET BANK", Lib_Manager_Comp::presetBankTabId, "Show the plug-in's preset bank" },
        { "LIBRARY",     Lib_Manager_Comp::libraryTabId,    "Show the program library" },
    };
}

Lib_Manager_Comp::Lib_Manager_Comp (LibraryAccess accessToUse, LibraryWindowParts partsToUse)
    : access (std::move (accessToUse)),
      parts (std::move (partsToUse))
{
    // Tabs go in hidden; the next loop shows each one and listens to it, so a click on a tab
    // reaches buttonClicked.
    for (const auto& spec : tabSpecs)
    {
        auto* tab = tabs.add (new LibBut (spec.caption, spec.id));
        tab->helpText = spec.helpText;
        addChildComponent (tab);
    }

    for (auto* tab : tabs)
    {
        tab->setVisible (true);
        tab->addListener (this);
    }

    if (parts.makeCaptionStrip != nullptr)
        captionStrip = parts.makeCaptionStrip();

    if (captionStrip != nullptr)
    {
        captionStrip->setSize (70, 22);
        addAndMakeVisible (*captionStrip);
    }

    // With the size set first, the page made by showPresetBank is laid out at once: 500 x 620
    // gives the page area 0, 50, 500 x 528.
    setSize (500, 620);

    // The window always opens on the preset bank page.
    showPresetBank();

    keyPlayer = std::make_unique<KeyPlayClass> (access.notePlayer, KeyPlayClass::Place::libraryWindow);
    addAndMakeVisible (*keyPlayer);
    keyPlayer->addListener (this);
    keyPlayer->setMouseCursor (dragCursor);
    keyPlayer->backgroundColour = Palette::transparent;
    keyPlayer->textColour = Palette::white;
    keyPlayer->setBounds (keyPlayerBounds);

    statusLine = std::make_unique<juce::Label>();
    statusLine->setFont (Fonts::sans (15.0f));
    statusLine->setJustificationType (juce::Justification::centredLeft);
    statusLine->setEditable (false, false, false);
    statusLine->setColour (juce::Label::textColourId, Palette::libraryStatusText);
    statusLine->setSize (400, 24);
    addAndMakeVisible (*statusLine);
    // This places the status line made after the first layout: 400 wide at x 100, y 590.
    resized();
}

Lib_Manager_Comp::~Lib_Manager_Comp()
{
    // The tabs first, the last one first; then the rest. The library page saves the library
    // as it goes, and the keyboard strip silences what it still holds.
    while (! tabs.isEmpty())
        tabs.removeLast();

    // Each reset here destroys its part at this point in the sequence, whatever order the members
    // are declared in.
    libraryPage.reset();
    presetPage.reset();
    captionStrip.reset();
    keyPlayer.reset();
    statusLine.reset();
}

//==============================================================================
void Lib_Manager_Comp::parkPage (juce::Component* page, FocusReturn& typing)
{
    // A hidden page is left alone, so its noted name field is not overwritten when the same tab is
    // shown twice in a row.
    if (page == nullptr || ! page->isVisible())
        return;

    // Hidden, the page loses the keys to the keyboard strip; an open name field wants them
    // back when its page shows again.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Only a text editor inside this page counts; any other focus notes nothing, and nothing gets
    // the keys when the page comes back.
    const bool typingHere = dynamic_cast<juce::TextEditor*> (focused) != nullptr && page->isParentOf (focused);
    typing = FocusReturn (typingHere ? focused : nullptr);

    // resized() lays out only visible pages, so a parked page keeps these bounds until it shows
    // again.
    page->setBounds (parkedPageBounds);
    page->setVisible (false);
}

void Lib_Manager_Comp::showPage (juce::Component* page, const FocusReturn& typing)
{
    // This is taken before the page is made visible: a click on the tab of the page already shown
    // does not move the keys.
    const bool comesBack = page != nullptr && ! page->isVisible();

    if (page != nullptr)
        page->setVisible (true);

    resized();
    repaint();

    if (comesBack)
        typing.restore();
}

void Lib_Manager_Comp::listenToDone (LibBut* done)
{
    if (done != nullptr)
        done->addListener (this);
}

void Lib_Manager_Comp::showPresetBank()
{
    if (libraryPage != nullptr)
        libraryPage->pageHidden();

    parkPage (libraryPage.get(), typingOnLibraryPage);
    pageName = "PRESET BANK";

    // A maker that gives no component is asked again at the next showing, because presetPage stays
    // null.
    if (presetPage == nullptr && parts.makePresetPage != nullptr)
    {
        // The close callback stays with the page; the safe pointer makes it do nothing once this
        // content is gone.
        const juce::Component::SafePointer<Lib_Manager_Comp> safe (this);
        auto page = parts.makePresetPage ([safe] { if (safe != nullptr) safe->closeWindow(); });

        if (page.component != nullptr)
        {
            presetPage = std::move (page.component);
            presetPageShown = std::move (page.onShow);
            addAndMakeVisible (*presetPage);
            listenToDone (page.doneButton);

            // The page was added after the tabs and would cover them.
            for (auto* tab : tabs)
                tab->toFront (false);
        }
    }

    // onShow runs at every showing, before the page is made visible.
    if (presetPageShown != nullptr)
        presetPageShown();

    showPage (presetPage.get(), typingOnPresetPage);
}

void Lib_Manager_Comp::showLibrary()
{
    parkPage (presetPage.get(), typingOnPresetPage);
    pageName = "LIBRARY";

    // The page is made and reads the default library only here, so that read happens at most once
    // for this content.
    if (libraryPage == nullptr)
    {
        libraryPage = std::make_unique<LibClass> (access.programs, access.presets, access.filesFolder, parts.fileDialogs);
        addAndMakeVisible (*libraryPage);
        listenToDone (libraryPage->getDoneButton());
        libraryPage->readDefaultLibrary();

        for (auto* tab : tabs)
            tab->toFront (false);
    }

    showPage (libraryPage.get(), typingOnLibraryPage);
    // pageShown runs on every LIBRARY tab click, so the file is looked at again even when the page
    // was already shown.
    libraryPage->pageShown();
}

void Lib_Manager_Comp::windowShown()
{
    if (libraryPage != nullptr && libraryPage->isVisible())
        libraryPage->pageShown();
}

void Lib_Manager_Comp::windowHidden()
{
    if (keyPlayer != nullptr)
        keyPlayer->releaseHeldNotes();

    if (libraryPage != nullptr)
    {
        libraryPage->pageHidden();
        // File checks stop before the save, so a timer check does not run after the write.
        libraryPage->saveDefaultLibrary();
    }
}

void Lib_Manager_Comp::closeWindow()
{
    if (parts.onClose != nullptr)
        parts.onClose();
    else if (window != nullptr)
        window->hideWindow();
}

//==============================================================================
void Lib_Manager_Comp::buttonClicked (LibBut*, int id)
{
    // doneId is the id of both pages' DONE buttons, since listenToDone connects each of them here.
    switch (id)
    {
        case presetBankTabId:   showPresetBank(); break;
        case libraryTabId:      showLibrary(); break;
        case doneId:            closeWindow(); break;
        default:                break;
    }
}

void Lib_Manager_Comp::buttonEnter (LibBut* button, int)
{
    if (statusLine != nullptr && button != nullptr)
        statusLine->setText (button->helpText, juce::dontSendNotification);
}

void Lib_Manager_Comp::buttonExit (LibBut*, int)
{
    if (statusLine != nullptr)
        statusLine->setText ({}, juce::dontSendNotification);
}

//==============================================================================
void Lib_Manager_Comp::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (e.y < dragBandHeight ? dragCursor : juce::MouseCursor::NormalCursor);
}

void Lib_Manager_Comp::mouseDown (const juce::MouseEvent& e)
{
    // The anchor is noted on every press, but only a press in the top 20 pixels starts a drag.
    anchorX = e.x;
    anchorY = e.y;
    dragging = e.y < dragBandHeight;
}

void Lib_Manager_Comp::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        moveWindowBy (e.x, e.y);
}

void Lib_Manager_Comp::keyPlayMouseDown (int x, int y)
{
    anchorX = x;
    anchorY = y;
    dragging = true;
}

void Lib_Manager_Comp::keyPlayMouseDrag (int x, int y)
{
    moveWindowBy (x, y);
}

void Lib_Manager_Comp::moveWindowBy (int x, int y)
{
    // The window moves by the pointer's offset from the anchor: at x 300 with anchor 50, a drag to
    // 60 puts it at 310.
    if (window != nullptr)
        window->setTopLeftPosition (x + window->getX() - anchorX, y + window->getY() - anchorY);
}

//==============================================================================
void Lib_Manager_Comp::paint (juce::Graphics& g)
{
    const int w = getWidth();
    g.fillAll (Palette::libraryBackground);

    g.setColour (Palette::libraryTitleBar);
    g.fillRect (0, 4, w, 20);

    g.setColour (Palette::libraryTitleText);
    g.setFont (Fonts::sans (15.0f));
    g.drawText (getTitleText(), 0, 4, w, 20, juce::Justification::centred, true);
}

void Lib_Manager_Comp::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The bottom 42 pixels stay free for the status line; jmax keeps the page height at 0 when the
    // content is under 92 high.
    const juce::Rectangle<int> pageArea (0, 50, w, juce::jmax (0, h - 92));

    if (captionStrip != nullptr)
        captionStrip->setBounds (2, 3, 54, 22);

    for (auto* page : { static_cast<juce::Component*> (libraryPage.get()), presetPage.get() })
        if (page != nullptr && page->isVisible())
            page->setBounds (pageArea);

    const juce::Rectangle<int> tabBounds[] = { { 20, 22, 100, 34 }, { 130, 22, 100, 34 } };

    for (int i = 0; i < tabs.size(); ++i)
    {
        tabs[i]->setBounds (tabBounds[i]);
        tabs[i]->repaint();
    }

    // The status line is pinned to the right edge, 30 pixels above the bottom.
    if (statusLine != nullptr)
        statusLine->setBounds (w - 400, h - 30, 400, 24);
}
