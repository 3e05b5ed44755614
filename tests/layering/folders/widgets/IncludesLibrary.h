// Layering check fixture: a widget that includes a library page.
#pragma once

#include "library/LibClass.h"
