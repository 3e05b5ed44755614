// Layering check fixture: an adapter header that includes only what lies below it.
#pragma once

#include "core/engine/MidiCntrState.h"
#include "model/ProgramImage.h"

#include <juce_gui_basics/juce_gui_basics.h>
