#pragma once

// The program was written for a machine that trapped invalid operations, division by zero and
// overflow. Hardware traps would end the process with SIGFPE, so instead the sticky status flags
// are cleared before a step and tested after it; a raised flag becomes a QuelbaError with the
// text the trap would have shown.
//
// When one step raised several flags the first fault is the one reported. A division by zero or an
// overflow yields an infinity, and infinities later give invalid operations (inf - inf, inf / inf),
// while a NaN from an invalid operation raises nothing further, so division by zero is reported
// before overflow, and overflow before an invalid operation.

void ClearFpFaults();

// Throws QuelbaError when any of the three trapped flags is raised since the last clear.
void ThrowOnFpFault();
