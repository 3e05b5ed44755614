// Layering check fixture: an editor interface that hands out a service of the controller state.
#pragma once

#include "core/engine/BankStore.h"
