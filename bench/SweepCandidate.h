#pragma once

#include "response/Response.h"

#include <vector>

// A faster form of ComputeResponse's sweep, kept here to be measured against the one in response/
// and to show that it gives the same bits: same arguments, same points, same errors.
void ComputeResponseHoisted(int highestPower, int sectionCount, double fs, ResponseScale scale,
                            std::vector<ResponsePoint>& points);
