// Layering check fixture: a main-window header that includes every layer below it.
#pragma once

#include "library/FileMan.h"
#include "panels/EditorPanel.h"
#include "widgets/QevCont.h"
