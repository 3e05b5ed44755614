// The catalogue of every picture the plug-in embeds, with its painter.
#include "ImageCatalogue.h"

#include "Painters.h"

// Builds the table on the first call as a function-local static and returns a reference to it;
// every call returns the same vector, and it lives for the rest of the program.
const std::vector<ImageEntry>& imageCatalogue()
{
    using namespace Painters;

    // Each entry gives the picture name, width, height, opaque flag and painter, and the painter
    // is called with that width and height. Several painters draw fixed geometry whatever size
    // they get, such as the knob frames, toggles, lamps, LEDs and the rate slider's track, so a
    // size changed here needs a matching change in the painter.
    static const std::vector<ImageEntry> entries
    {
        // Parameter controls: the value list box, the switch lamp and the film-strip knob.
        { "ListBoxBackground",     200,   18, true,  listBoxBackground },
        { "ListBoxEndCap",          14,   18, true,  listBoxEndCap },
        { "ListBoxField",          113,   17, false, listBoxField },
        { "SwitchStrip",            74,   20, false, switchStrip },         // 2 frames 37x20, pitch 36
        { "KnobFilmStrip",        2939,   48, false, knobFilmStrip },       // 60 frames 47x47, pitch 49
        { "KnobShadow",             48,   48, false, knobShadow },

        // Small widgets and dialogs.
        { "CheckButOn",             20,   11, false, checkButOn },
        { "CheckButOff",            20,   11, false, checkButOff },
        { "CheckButPressed",        20,   11, false, checkButPressed },
        { "LedStrip",               28,    9, false, ledStrip },            // 2 frames 14x9, pitch 15
        { "RateSliderBackground",  200,   18, true,  rateSliderBackground },
        { "RateSliderPressed",     200,   18, true,  rateSliderPressed },
        { "GlobalValueBox",        200,   18, false, globalValueBox },
        { "GlobalSwitchStrip",      71,   22, false, globalSwitchStrip },   // 2 frames 35x22, pitch 36
        { "CloseCross",             30,   30, false, closeCross },
        { "WindowButtons",          53,   17, false, windowButtons },
        { "WindowButtonsHover",     53,   17, false, windowButtonsHover },

        // The keyboard drawer.
        { "WhiteKeyUp",             25,  152, true,  whiteKeyUp },
        { "WhiteKeyDown",           25,  152, true,  whiteKeyDown },
        { "BlackKeyUp",             16,  100, true,  blackKeyUp },
        { "BlackKeyDown",           16,  100, true,  blackKeyDown },
        { "OctaveStrip",           269,   18, true,  octaveStrip },
        { "VelocityValueBox",       27,   13, false, velocityValueBox },
        { "WheelFilmStrip",       1888,  200, false, wheelFilmStrip },      // 35 frames 55x200, pitch 54
        { "WheelWell",              81,  206, false, wheelWell },
        { "KeyboardHandleBar",     100,   20, true,  keyboardHandleBar },

        // Displays, lists, library buttons and the editor's panels.
        { "EnvelopeBackground",    218,   73, true,  envelopeBackground },
        { "GlassOverlay",          210,   66, false, glassOverlay },
        { "LcdBackground",         164,   43, true,  lcdBackground },
        { "ListBackground",        246,  360, true,  listBackground },
        { "ScrollThumb",            25,   43, false, scrollThumb },
        { "LibButBody",            200,   48, false, libButBody },
        { "LibButEnd",              10,   48, false, libButEnd },
        { "CategoryButtonFace",    100,   18, true,  categoryButtonFace },
        { "SequencerBackground",   458,  155, true,  sequencerBackground },
        { "WoodSideLeft",           33,  682, true,  woodSideLeft },
        { "WoodSideRight",          33,  682, true,  woodSideRight },

        // Logos, wordmarks and the about box.
        { "SynthLogo",             326,  180, false, synthLogo },
        { "SynthMakerWordmark",    179,   52, false, synthMakerWordmark },
        { "MakerLogo",             389,  162, false, makerLogo },
        { "AboutBackground",       460,  260, false, aboutBackground },
        { "SynthPhoto",            160,   93, false, synthPhoto },
    };

    // A film strip's width follows from its frames: GlobalSwitchStrip's 71 is one pitch of 36 plus
    // a last frame of 35. Callers get the entries in the order listed.
    return entries;
}
