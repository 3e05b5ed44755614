// Layering check fixture: a library page that includes panels and widgets.
#pragma once

#include "panels/KeyBrd.h"
#include "widgets/LibBut.h"
