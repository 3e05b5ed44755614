// Layering check fixture: a widget that includes a panel.
#pragma once

#include "panels/KeyBrd.h"
