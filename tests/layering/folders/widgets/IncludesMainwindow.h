// Layering check fixture: a widget that includes the main window.
#pragma once

#include "mainwindow/AppBar.h"
