// A widget that reaches into the engine: the layering check must refuse it.
#include "core/engine/MidiCntrState.h"
