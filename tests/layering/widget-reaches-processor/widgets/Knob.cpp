// A widget that knows the processor: the layering check must refuse it.
#include "core/adapter/VelkorAudioProcessor.h"
