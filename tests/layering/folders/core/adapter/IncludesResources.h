// Layering check fixture: an adapter header that includes the embedded images.
#pragma once

#include "resources/EmbeddedImages.h"
