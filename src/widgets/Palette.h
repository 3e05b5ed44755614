// The plug-in's colours, each named once for what it paints.
#pragma once

#include <juce_graphics/juce_graphics.h>

/** Every colour the plug-in paints with, by what it paints.

    A colour that two places paint for the same purpose is one entry; two purposes that happen
    to share a value stay two entries, so that either can change alone. Include this header
    before any namespace-scope object that is initialised from one of these colours, so that
    the colour is initialised first.
*/
namespace Palette
{
    // Plain tones: outlines, text on the amber panels and text on dark faces.
    inline const juce::Colour black { 0xff000000 };
    inline const juce::Colour white { 0xffffffff };
    inline const juce::Colour transparent { 0x00000000 };

    // Covers that darken what lies below an overlay.
    inline const juce::Colour dimCover { 0x55000000 };            // About panel, bank browser, receive progress
    inline const juce::Colour flashCover { 0x77000000 };
    inline const juce::Colour setupCover { 0x88000000 };
    inline const juce::Colour hoverShade { 0x11000000 };          // a bar button under the mouse
    inline const juce::Colour pressedShade { 0x22000000 };        // a bar button held down
    inline const juce::Colour octaveBandShade { 0x66000000 };     // the keys outside the played octaves

    // The editor's panels.
    inline const juce::Colour panelAmber { 0xffdca202 };          // editor panel, sequencer panel, application bar
    inline const juce::Colour panelFrame { 0xff151515 };
    inline const juce::Colour panelTagline { 0xff0d0d0d };
    inline const juce::Colour controlSection { 0xff3c4146 };      // inside every section frame, and the sequencer's boxes
    inline const juce::Colour flashOutline { 0xffaaaaaa };
    inline const juce::Colour aboutNotice { 0xfffbfbfb };
    inline const juce::Colour aboutDedication { 0xff222558 };
    inline const juce::Colour keyboardDrawer { 0xff965805 };
    inline const juce::Colour pianoPadBackground { 0xff111111 };

    // Knobs, switches and value lists.
    inline const juce::Colour listValueText { 0xffb6fffd };
    inline const juce::Colour switchLampGlow { 0x33814141 };
    inline const juce::Colour envelopeFill { 0xff5f4405 };
    inline const juce::Colour envelopeLine { 0xffc9910e };
    inline const juce::Colour velocityTrack { 0x66374c53 };
    inline const juce::Colour velocityUnlit { 0xff101010 };
    inline const juce::Colour velocityOutline { 0xff4d5051 };
    inline const juce::Colour velocityText { 0xff76bdd2 };
    inline const juce::Colour rateText { 0xfffff2ff };

    // Buttons.
    inline const juce::Colour flatButtonFace { 0xff202d31 };
    inline const juce::Colour flatButtonPressedFace { 0xff040405 };
    inline const juce::Colour dialogButtonFace { 0xff5a6163 };
    inline const juce::Colour actionButtonFace { 0xffc87003 };
    inline const juce::Colour actionButtonPressedFace { 0xff8b4916 };
    inline const juce::Colour libraryButtonText { 0xfff7f7f7 };
    inline const juce::Colour loadedDataSwitchText { 0xfffefefe };

    // The sound display on the application bar.
    inline const juce::Colour lcdSmallText { 0xff202020 };
    inline const juce::Colour lcdNameText { 0xff101010 };

    // The step sequencer.
    inline const juce::Colour sequencerEmptySlot { 0xff2e3236 };
    inline const juce::Colour sequencerGrid { 0xff404040 };
    inline const juce::Colour sequencerCellEdge { 0xff0d0d0d };
    inline const juce::Colour sequencerButtonInner { 0xff565656 };
    inline const juce::Colour sequencerButtonShade { 0xff4e4e4e };
    inline const juce::Colour sequencerLitText { 0xff00ffff };
    inline const juce::Colour sequencerUnlitText { 0xff007777 };
    inline const juce::Colour sequencerBarFill { 0x252287a0 };
    inline const juce::Colour sequencerBoxInner { 0xff4797ee };
    inline const juce::Colour sequencerBoxShade { 0xff0000ff };
    inline const juce::Colour sequencerBoxFill { 0xff133254 };

    // The bank grids (the bank browser and the write dialog).
    inline const juce::Colour gridSelectedRow { 0x22038fbe };
    inline const juce::Colour gridLocation { 0xff00bbbb };
    inline const juce::Colour gridName { 0xff80ffff };
    inline const juce::Colour gridCategory { 0xffcccccc };
    inline const juce::Colour gridSelectedLocation { 0xff00cccc };
    inline const juce::Colour gridSelectedCategory { 0xffbbbbbb };
    inline const juce::Colour gridRowLine { 0xff555555 };
    inline const juce::Colour gridScrollThumb { 0xff1f2224 };
    inline const juce::Colour gridScrollThumbOutline { 0x55808040 };
    inline const juce::Colour gridFrame { 0xff212326 };
    inline const juce::Colour writeDialogCover { 0x55221e1f };
    inline const juce::Colour writeDialogCaption { 0xfff0e8e8 };

    // The library window's pages.
    inline const juce::Colour libraryBackground { 0xff373535 };
    inline const juce::Colour libraryTitleBar { 0xff0a0a0a };
    inline const juce::Colour libraryTitleText { 0xffede9e9 };
    inline const juce::Colour libraryStatusText { 0xffcebdbd };
    inline const juce::Colour textFieldBackground { 0xff191919 };  // the name field and the slot box
    inline const juce::Colour categoryBox { 0xff272527 };
    inline const juce::Colour categoryBoxText { 0xfff2f0f0 };
    inline const juce::Colour renameBackground { 0xff221414 };
    inline const juce::Colour renameSelection { 0x40ffffff };
    inline const juce::Colour listBox { 0xff3b3b43 };
    inline const juce::Colour listSelectedBox { 0xff7b7f95 };
    inline const juce::Colour listNumber { 0xffaaaaaa };
    inline const juce::Colour listName { 0xffcccccc };
    inline const juce::Colour listCategory { 0xffbbbbbb };
    inline const juce::Colour listSelectedNumber { 0xffeeeeee };
    inline const juce::Colour listScrollTrack { 0x50323030 };
    inline const juce::Colour listScrollTrackOutline { 0x5a4b4f57 };

    // The receive progress overlay.
    inline const juce::Colour progressTrack { 0xff767681 };
    inline const juce::Colour progressTrackOn { 0xff9b9ba6 };
    inline const juce::Colour progressFill { 0xff37a6c8 };
    inline const juce::Colour progressFillOn { 0xff113f48 };
    inline const juce::Colour progressText { 0xfffcf5f5 };
    inline const juce::Colour progressFrame { 0xff050606 };

    // The MIDI setup, the global settings and the connection notice.
    inline const juce::Colour setupFrameFill { 0xdd15222a };
    inline const juce::Colour setupFrameOutline { 0xdd457089 };  // the MIDI setup's and the global settings' frames
    inline const juce::Colour setupCaption { 0xfff3f3f3 };
    inline const juce::Colour setupInstructions { 0xffdddddd };
    inline const juce::Colour setupHint { 0xff888888 };
    inline const juce::Colour setupPortBox { 0xff282626 };
    inline const juce::Colour setupPortBoxOutline { 0xfffbffff };
    inline const juce::Colour portOpenLamp { 0xffff0000 };
    inline const juce::Colour portClosedLamp { 0xff432d24 };
    inline const juce::Colour valueFieldBorder { 0xff9f9f9f };    // the channel and SysEx size fields
    inline const juce::Colour syncFieldBackground { 0xff282828 };
    inline const juce::Colour syncFieldBorder { 0xff575757 };
    inline const juce::Colour globalValueText { 0xfff7d8d2 };
    inline const juce::Colour globalFrameFill { 0xdd000000 };
    inline const juce::Colour noticeFill { 0xee15222a };
    inline const juce::Colour noticeOutline { 0xddffffff };
    inline const juce::Colour noticeLink { 0xcc8ed3ff };

    // Pop-up menus.
    inline const juce::Colour menuHighlight { 0xff808080 };
}
