#pragma once

// glibc gives a freed block above 128 KB back to the kernel at once, and trims the heap's top
// beyond twice that. A computation that allocates and frees some megabytes of signals on every run
// (the target report of a long design: about 350 page faults, a millisecond of an eight-millisecond
// report) then faults its pages in again each time. The programs call this first, so that up to
// 64 MB of freed memory stays with the process for the next run. Elsewhere than glibc, nothing.
void KeepFreedMemoryForReuse();
