// Layering check fixture: an adapter header that includes a panel.
#pragma once

#include "panels/EditorPanel.h"
