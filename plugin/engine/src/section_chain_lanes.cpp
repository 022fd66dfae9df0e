// The chain kernels for one channel at a time (its own file, so it builds beside the vector one).
#include "section_chain.h"

namespace lindrel {

template void runChain<double>(LaneSection<double>*, int, double*, int, int, double*, FullSteps, KeptRegisters*);

}  // namespace lindrel
