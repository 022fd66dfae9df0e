#pragma once
// The plug-in's own calls through effVendorSpecific, for the host tool and for support requests.
// Index kArithmeticPathCall:
//   value 0: writes into ptr (kArithmeticPathNameSize bytes) the arithmetic path the engine takes on
//            this processor: "sse2" (no FMA: a multiply and an add), "generic" (two lanes with FMA),
//            "avx2" or "avx512";
//   value 1: forces the path named in ptr: "generic", "sse2", "avx2" or "widest" (the default), each
//            as far as the processor has it.
// Both return 1, or 0 for a name it does not know.

constexpr int kArithmeticPathCall = 0x4f724370;  // 'OrCp'
constexpr int kArithmeticPathNameSize = 16;
