// Layering check fixture: a panel that includes the main window, spaced and indented.
#pragma once

  #  include "mainwindow/MainComp.h"
