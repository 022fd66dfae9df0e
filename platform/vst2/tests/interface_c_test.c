/* The interface header must stay plain C: this file only has to compile. */
#include "vst2_interface.h"

int lindrelInterfaceMagicFromC(void) { return kEffectMagic; }
