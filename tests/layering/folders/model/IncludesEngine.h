// Layering check fixture: a model header that includes the engine.
#pragma once

#include "core/engine/MidiCntrState.h"
