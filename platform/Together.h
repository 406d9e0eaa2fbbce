#pragma once

#include <functional>

// Two pieces of independent work at once, for a computation whose parts do not depend on each other
// (the target report's stimuli and arrangements). `second` runs on the calling thread; `first` on
// the process's helper thread where it is free, and on the calling thread after `second` where it
// is not (another caller's work keeps it busy): no caller ever waits for work that has not
// started, so calls may nest and several threads may call at once. The helpers are as many as the
// cores less one, started on first use and kept. Returns when both have run; an exception of
// either reaches the caller, the second's first.
void Together(const std::function<void()>& first, const std::function<void()>& second);
