// The chain kernels again, built with -mavx -mfma on x86 (and -mstackrealign on 32-bit): every
// fused step is one instruction here, where the baseline build multiplies and adds.
#define LINDREL_CHAIN_KERNELS fused
#include "section_chain.h"

namespace lindrel {

#if (defined(__x86_64__) || defined(__i386__)) && defined(__FMA__)

inline namespace fused {
template void runChain<double>(LaneSection<double>*, int, double*, int, int, double*, FullSteps, KeptRegisters*);
template void runChain<Pair>(LaneSection<Pair>*, int, double*, int, int, Pair*, FullSteps, KeptRegisters*);
}  // namespace fused

bool prepareRestFused(LaneSection<double>& section) { return prepareRest(section); }
bool prepareRestFused(LaneSection<Pair>& section) { return prepareRest(section); }

void runChainFused(LaneSection<double>* sections, int count, double* pairs, int length, int channel, double* lastOut) {
  runChain(sections, count, pairs, length, channel, lastOut);
}

void runChainFused(LaneSection<Pair>* sections, int count, double* pairs, int length, int channel, Pair* lastOut,
                   FullSteps wide, KeptRegisters* kept) {
  runChain(sections, count, pairs, length, channel, lastOut, wide, kept);
}

#else

bool prepareRestFused(LaneSection<double>& section) { return prepareRest(section); }
bool prepareRestFused(LaneSection<Pair>& section) { return prepareRest(section); }
void runChainFused(LaneSection<double>*, int, double*, int, int, double*) {}
void runChainFused(LaneSection<Pair>*, int, double*, int, int, Pair*, FullSteps, KeptRegisters*) {}

#endif

}  // namespace lindrel
