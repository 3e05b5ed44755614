// Layering check fixture: a panel that includes a service of the controller state.
#pragma once

#include "core/engine/SynthLink.h"
