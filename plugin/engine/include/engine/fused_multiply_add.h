#pragma once
// a * b + c with one rounding, from plain double operations, for processors without the FMA
// instructions: the library's fma is not correctly rounded everywhere (32-bit mingw-w64 computes it in
// x87 extended precision and rounds twice), and every path of the engine must give the same bits. The
// product is split exactly (Veltkamp and Dekker), summed exactly with c, and the two small parts are
// added with rounding to odd so that the last addition is the only rounding (Boldo and Melquiond).
// Exact while nothing overflows or comes near the denormal range (products above 2^-969 in magnitude);
// infinities, not-a-numbers and exact zeros give what the instruction gives.

namespace lindrel {

// Out of line: inlined into every step of the unrolled kernels it would make them very slow to compile,
// and this path only serves processors without FMA.
double fusedMultiplyAdd(double a, double b, double c);

}  // namespace lindrel
