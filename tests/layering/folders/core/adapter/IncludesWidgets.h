// Layering check fixture: an adapter header that includes a widget.
#pragma once

#include "widgets/VelkorLookAndFeel.h"
