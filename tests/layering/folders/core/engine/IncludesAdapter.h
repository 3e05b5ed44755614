// Layering check fixture: an engine header that includes the adapter.
#pragma once

#include "core/adapter/VelkorAudioProcessor.h"
