// Layering check fixture: a main-window header that includes every layer below it, and of the
// core the editor's interfaces, a value type they name and the editor's sizes.
#pragma once

#include "core/access/EditorController.h"
#include "core/adapter/EditorSize.h"
#include "core/engine/StateEvent.h"
#include "library/FileMan.h"
#include "panels/EditorPanel.h"
#include "widgets/QevCont.h"
