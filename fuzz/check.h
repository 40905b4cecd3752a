#pragma once

#include <cstdio>
#include <cstdlib>

// An oracle's verdict: a failed check ends the run, and libFuzzer keeps the
// input that made it fail.
inline void Check(bool ok, int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "check failed at line %d\n", line);
  std::abort();
}
