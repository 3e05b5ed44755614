// Layering check fixture: a main-window source that reaches the controller state.
#include "mainwindow/LooksDown.h"

#include "core/engine/MidiCntrState.h"
