// Layering check fixture: an adapter header that includes a library page.
#pragma once

#include "library/FileMan.h"
