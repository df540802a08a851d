// The one place where the build platform shows in the arithmetic: a function
// marked POLYGCD_AVX2_CLONE is built twice, for AVX2 and for the x86-64
// baseline, and the loader picks one for the processor. The build defines
// POLYGCD_AVX2_CLONES only where the compiler and the object format support
// that (GCC or Clang on ELF, x86-64); elsewhere the mark is empty and the
// baseline alone is built. The clones do the same rounded operations in the
// same order (the build never contracts a multiplication and an addition into
// one), only more of them at an instruction, so they agree bit for bit.
#pragma once

#if defined(POLYGCD_AVX2_CLONES)
#define POLYGCD_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#else
#define POLYGCD_AVX2_CLONE
#endif
