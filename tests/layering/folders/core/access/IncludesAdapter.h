// Layering check fixture: an editor interface that includes the adapter.
#pragma once

#include "core/adapter/StateAccess.h"
