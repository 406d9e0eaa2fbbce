# Debian's hardening build flags (what dpkg-buildflags gives a package build), which lintian looks
# for in the packaged programs: fortified string and memory functions, and symbols bound at start
# so the relocation tables can be made read-only. Every program of the tree gets them, the
# benchmarks' baselines too, so start-up comparisons stay like for like.
option(QUELBA_HARDEN "Build with _FORTIFY_SOURCE=2 and immediate binding (-z now)" ON)
if(QUELBA_HARDEN)
  # Fortification needs the optimizer, and the sanitizers check these calls in their own way.
  if(NOT QUELBA_SANITIZE)
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  endif()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
