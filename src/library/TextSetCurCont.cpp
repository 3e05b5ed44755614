// The destination-slot chooser: name field, slot box with its menu, OK and CANCEL.
#include "library/TextSetCurCont.h"

#include "model/Bank_Program.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PopupHelpers.h"
#include "widgets/TextFit.h"

// The bank is kept by reference, so it must outlive the chooser. slotLabel() reads names from it
// every time it is called.
TextSetCurCont::TextSetCurCont (const ProgramBank& presets)
    : bank (presets)
{
    addAndMakeVisible (okButton);
    addAndMakeVisible (cancelButton);
    okButton.addListener (this);
    cancelButton.addListener (this);

    textEditor.setMultiLine (false);
    textEditor.setReturnKeyStartsNewLine (false);
    textEditor.setReadOnly (false);
    textEditor.setFont (Fonts::sans (16.0f));
    addAndMakeVisible (textEditor);

    // Fills slotText before the first paint, so the box never shows empty.
    setChosenSlot (0);
    setSize (600, 400);
}

TextSetCurCont::~TextSetCurCont() = default;

void TextSetCurCont::addListener (textSetCurListener* listener)     { listeners.add (listener); }
void TextSetCurCont::removeListener (textSetCurListener* listener)  { listeners.remove (listener); }

//==============================================================================
juce::String TextSetCurCont::slotLabel (int slot) const
{
    // Slot 4 gives "5", four spaces, then that slot's name from the bank.
    return juce::String (slot + 1) + "    " + bank.getProgramName (slot);
}

void TextSetCurCont::setChosenSlot (int slot)
{
    // Out-of-range requests are clamped: -3 chooses slot 0, and anything past the end chooses the
    // last slot.
    chosenSlot = juce::jlimit (0, Bank_Program::numSlots - 1, slot);
    slotText = slotLabel (chosenSlot);
    repaint();
}

juce::Rectangle<int> TextSetCurCont::getSlotBox() const noexcept
{
    // slotBoxX is 0 until resized() centres the box.
    return { slotBoxX, slotBoxY, slotBoxWidth, slotBoxHeight };
}

juce::PopupMenu TextSetCurCont::buildSlotMenu() const
{
    juce::PopupMenu menu;

    for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
        menu.addItem (slotMenuBaseId + slot, slotLabel (slot));

    return menu;
}

void TextSetCurCont::applySlotMenu (int result)
{
    // A result of 0 gives -1000 and is ignored. 1005 chooses slot 5.
    if (juce::isPositiveAndBelow (result - slotMenuBaseId, Bank_Program::numSlots))
        setChosenSlot (result - slotMenuBaseId);
}

void TextSetCurCont::showSlotMenu()
{
    // The menu answers later. The SafePointer lets a result that arrives after the chooser has
    // been deleted be dropped.
    PopupHelpers::showMenuAtMouse (buildSlotMenu(), this,
                                   [safeThis = juce::Component::SafePointer<TextSetCurCont> (this)] (int result)
                                   {
                                       if (safeThis != nullptr)
                                           safeThis->applySlotMenu (result);
                                   });
}

//==============================================================================
void TextSetCurCont::resized()
{
    const int w = getWidth();

    textEditor.setBounds ((w - 280) / 2, 64, 280, 24);
    // The slot box is centred horizontally: at width 600, slotBoxX is 160.
    slotBoxX = (w - slotBoxWidth) / 2;

    // OK and CANCEL are each 100 wide with a 20-pixel gap, centred together as a 220-pixel pair.
    okButton.setBounds ((w - 220) / 2, 256, 100, 34);
    okButton.repaint();
    cancelButton.setBounds ((w - 220) / 2 + 120, 256, 100, 34);
    cancelButton.repaint();
}

void TextSetCurCont::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    const auto box = getSlotBox();
    // The frame is one pixel outside the box on the left, top and right, and extends three pixels
    // below it.
    const auto frame = juce::Rectangle<int> (box.getX() - 1, box.getY() - 1, box.getWidth() + 2, box.getHeight() + 4);
    g.setColour (Palette::black);
    g.fillRect (frame);
    g.setColour (Palette::white);
    g.drawRect (frame, 1);

    // The slot's whole name, however wide its letters: fitted into the box, never cut.
    TextFit::drawLine (g, slotText.trimEnd(), box.reduced (4, 0), Fonts::sans (20.0f),
                       juce::Justification::centred);

    const int w = getWidth();
    g.setFont (Fonts::sans (24.0f));
    // Both captions are centred in areas starting at y 24. The second area is 180 tall, so
    // "Replace:" lands near y 114, just above the slot box.
    g.drawText ("Preset name:", 20, 24, w - 40, 30, juce::Justification::centred, true);
    g.drawText ("Replace:", 20, 24, w - 40, 180, juce::Justification::centred, true);
}

void TextSetCurCont::mouseDown (const juce::MouseEvent& e)
{
    // Strictly inside: a press on the box's border opens nothing.
    const auto box = getSlotBox();

    if (e.x > box.getX() && e.x < box.getRight() && e.y > box.getY() && e.y < box.getBottom())
        showSlotMenu();
}

void TextSetCurCont::buttonClicked (LibBut* button, int id)
{
    // Both the pointer and the id must match, so a click reported by any other button is ignored.
    const bool ok = (button == &okButton && id == okButtonId);
    const bool cancel = (button == &cancelButton && id == cancelButtonId);

    if (! ok && ! cancel)
        return;

    // Every listener hears the slot chosen when the button was pressed; one of them may
    // delete the chooser, and the calls then stop.
    const int slot = chosenSlot;

    // ok and slot are captured by value, so the lambda reads nothing from the chooser while
    // listeners run.
    listeners.call (*this, [ok, slot] (textSetCurListener& l)
    {
        if (ok)
            l.slotChosen (slot);
        else
            l.slotCancelled();
    });
}
