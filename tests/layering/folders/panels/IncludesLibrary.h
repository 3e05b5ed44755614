// Layering check fixture: a panel that includes a library page.
#pragma once

#include "library/BankComp.h"
