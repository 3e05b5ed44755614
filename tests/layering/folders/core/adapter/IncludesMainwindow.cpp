// Layering check fixture: an adapter source that includes the main window.
#include "core/adapter/LooksDown.h"

#include "mainwindow/MainComp.h"
