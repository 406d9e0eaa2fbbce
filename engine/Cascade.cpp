/*
 * Copies the leading rows and columns of the global CoefA and CoefB tables into a new Cascade,
 * whose other entries stay zero.
 */
#include "engine/Cascade.h"

#include "platform/Error.h"

Cascade CascadeFromTables(int highestPower, int sectionCount, double fs) {
    // A sectionCount of zero passes this check and gives an empty cascade.
    if (highestPower < 0 || highestPower >= kMaxCoefs || sectionCount < 0 || sectionCount > kMaxSections)
        throw QuelbaError(Msg::RangeCheck);
    Cascade c;
    c.highestPower = highestPower;
    c.sectionCount = sectionCount;
    c.fs = fs;
    for (int k = 0; k <= highestPower; ++k)
        for (int s = 0; s < sectionCount; ++s) {
            c.a[k][s] = CoefA[k][s];
            c.b[k][s] = CoefB[k][s];
        }
    return c;
}
