// Layering check fixture: a panel that includes only widgets.
#pragma once

#include "widgets/QevCont.h"
