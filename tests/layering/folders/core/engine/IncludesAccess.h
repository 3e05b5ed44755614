// Layering check fixture: an engine header that includes the editor's interfaces.
#pragma once

#include "core/access/EditorController.h"
