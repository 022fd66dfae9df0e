// The chain kernels for both channels in one vector (its own file, so it builds beside the lane one).
#include "section_chain.h"

namespace lindrel {

template void runChain<Pair>(LaneSection<Pair>*, int, double*, int, int, Pair*, FullSteps, KeptRegisters*);

}  // namespace lindrel
