// Layering check fixture: an engine header that includes a JUCE user-interface module.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
