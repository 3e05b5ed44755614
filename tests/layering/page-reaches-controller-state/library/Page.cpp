// Layering check fixture: a library page that reaches the controller state.
#include "core/engine/MidiCntrState.h"
