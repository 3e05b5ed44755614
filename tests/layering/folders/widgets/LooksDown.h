// Layering check fixture: a widget that includes only its own layer and JUCE.
#pragma once

#include "widgets/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>
