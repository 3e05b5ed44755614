// Layering check fixture: a library page that includes the main window.
#pragma once

#include "mainwindow/MainComp.h"
