// One painter function per picture.
#pragma once

#include <juce_graphics/juce_graphics.h>

// One function per picture; each paints the whole picture at its catalogue size.
namespace Painters
{
    // Parameter controls, switches and small controls (ControlImages.cpp)
    void listBoxBackground (juce::Graphics&, int w, int h);
    // Each painter receives the catalogue's width and height. It draws into a freshly created
    // image that starts cleared, RGB when the entry is opaque and ARGB otherwise.
    void listBoxEndCap (juce::Graphics&, int w, int h);
    void listBoxField (juce::Graphics&, int w, int h);
    void switchStrip (juce::Graphics&, int w, int h);
    void knobFilmStrip (juce::Graphics&, int w, int h);
    void knobShadow (juce::Graphics&, int w, int h);
    void checkButOn (juce::Graphics&, int w, int h);
    void checkButOff (juce::Graphics&, int w, int h);
    void checkButPressed (juce::Graphics&, int w, int h);
    void ledStrip (juce::Graphics&, int w, int h);
    void rateSliderBackground (juce::Graphics&, int w, int h);
    void rateSliderPressed (juce::Graphics&, int w, int h);
    void globalValueBox (juce::Graphics&, int w, int h);
    void globalSwitchStrip (juce::Graphics&, int w, int h);
    void closeCross (juce::Graphics&, int w, int h);
    void windowButtons (juce::Graphics&, int w, int h);
    void windowButtonsHover (juce::Graphics&, int w, int h);

    // On-screen keyboard drawer (KeyboardImages.cpp)
    void whiteKeyUp (juce::Graphics&, int w, int h);
    void whiteKeyDown (juce::Graphics&, int w, int h);
    void blackKeyUp (juce::Graphics&, int w, int h);
    void blackKeyDown (juce::Graphics&, int w, int h);
    void octaveStrip (juce::Graphics&, int w, int h);
    void velocityValueBox (juce::Graphics&, int w, int h);
    void wheelFilmStrip (juce::Graphics&, int w, int h);
    void wheelWell (juce::Graphics&, int w, int h);
    void keyboardHandleBar (juce::Graphics&, int w, int h);

    // Displays, lists, buttons and panel parts (PanelImages.cpp)
    void envelopeBackground (juce::Graphics&, int w, int h);
    // Paints only translucent white, so it is meant to lie over another picture.
    void glassOverlay (juce::Graphics&, int w, int h);
    void lcdBackground (juce::Graphics&, int w, int h);
    void listBackground (juce::Graphics&, int w, int h);
    void scrollThumb (juce::Graphics&, int w, int h);
    // Draws a shape 40 px wider than the picture, so its right end, and that end's rounding, fall
    // outside the picture.
    void libButBody (juce::Graphics&, int w, int h);
    void libButEnd (juce::Graphics&, int w, int h);
    // Two stacked nine-row faces: released in the top half and pressed from h / 2 down.
    void categoryButtonFace (juce::Graphics&, int w, int h);
    void sequencerBackground (juce::Graphics&, int w, int h);
    // Its inner edge, with the bevel, is on the right. woodSideRight mirrors this and uses a
    // different seed, so the two cheeks' grain differs.
    void woodSideLeft (juce::Graphics&, int w, int h);
    void woodSideRight (juce::Graphics&, int w, int h);

    // Logos, wordmarks and the about box (ArtworkImages.cpp)
    void synthLogo (juce::Graphics&, int w, int h);
    void synthMakerWordmark (juce::Graphics&, int w, int h);
    void makerLogo (juce::Graphics&, int w, int h);
    void aboutBackground (juce::Graphics&, int w, int h);
    void synthPhoto (juce::Graphics&, int w, int h);
}
