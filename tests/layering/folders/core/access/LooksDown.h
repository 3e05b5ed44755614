// Layering check fixture: an editor interface that names the model and the engine's value types.
#pragma once

#include "core/access/NotePlayer.h"
#include "core/engine/StateEvent.h"
#include "model/ProgramImage.h"
