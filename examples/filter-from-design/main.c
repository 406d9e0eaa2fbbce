/* Runs the filter the design file describes: its gain at DC (a long run of ones, the output
 * settled) and its first impulse-response samples, one figure a line. */
#include "lowpass.h"

#include <stdio.h>

int main(void)
{
    lowpass_filter f;
    double y = 0;
    int n;

    lowpass_filter_init(&f);
    for (n = 0; n < 20000; ++n)
        y = lowpass_filter_step(&f, 1.0);
    printf("stages %d\n", LOWPASS_STAGES);
    printf("dc_gain %.17g\n", y);

    lowpass_filter_init(&f);
    for (n = 0; n < 4; ++n)
        printf("impulse[%d] %.17g\n", n, lowpass_filter_step(&f, n == 0 ? 1.0 : 0.0));
    return 0;
}
