// A panel that knows the processor instead of its controller interface: the layering check must refuse it.
#include "core/adapter/VelkorAudioProcessor.h"
