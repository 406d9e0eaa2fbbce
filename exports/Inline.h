#pragma once

// For the vector kernels' helpers: always inlined, so that no vector crosses a call between code
// built for a vector width and code built without it (at -O0 an ordinary inline function is called).
#if defined(__GNUC__)
#define QUELBA_INLINE inline __attribute__((always_inline))
#else
#define QUELBA_INLINE inline
#endif
