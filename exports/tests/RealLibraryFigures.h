// The report's figures against the real CMSIS-DSP library. The rows below are the library's own
// figures for 35 designs over all five families, measured once on the code quelba-design printed
// (CMSIS-DSP's C sources compiled for x86-64 with gcc 12 -O2 -ffp-contract=off, "host", and for a
// Cortex-M4F with arm-none-eabi-gcc 12.2 -O2 in its default dialect, which fuses multiply-adds, run
// under qemu-arm, "M4"), kept here verbatim as the expected values. The library reproduced the Q15
// and Q31 figures exactly; in float the host column is the library's current df2T order.
#pragma once

#include <string_view>

// | case | design | Q15: verdict; SER; sat; LC | Q31: verdict; SER; wraps; LC |
// f32 df2T: verdict; SER report / host / M4; max err report / host / M4 |
// f32 df1: verdict; SER report / host / M4; max err report / host / M4 |
inline constexpr std::string_view kRealLibraryFigures = R"(
| a | `--type lowpass --order 8 --fs 48000 --f1 48` | X; 0.0; 0; none | W; 38.2; 0; 26052 | U; 63.4 / 62.3 / 63.2; -60.4 / -62.6 / -62.3 | U; 62.2 / 62.2 / 62.9; -61.5 / -61.5 / -62.2 |
| b | `--type bandpass --approx chebyshev --ripple 1 --order 20 --fs 8000 --f1 1009 --f2 1011` | X; -31.5; 2150; n/m | U; 54.0; 0; n/m | U; 73.0 / 72.5 / 72.6; -75.5 / -75.8 / -75.7 | U; 72.3 / 72.3 / 72.3; -77.0 / -77.0 / -75.8 |
| c | `--type bandpass --approx chebyshev --ripple 1 --order 40 --fs 48000 --f1 4000 --f2 8000` | X; -18.0; 50947; 32768 | X; -26.8; 24138; 2144219927 | X; -41.8 / -39.4 / -38.6; 41.5 / 43.6 / 38.3 | X; -40.3 / -40.3 / -37.4; 41.8 / 41.8 / 38.5 |
| d | `--type bandpass --approx chebyshev --ripple 1 --order 8 --fs 8000 --f1 500 --f2 1500` | U; 50.6; 0; 17 | U; 135.8; 0; 12 | U; 120.5 / 120.9 / 122.0; -108.8 / -111.4 / -113.1 | U; 120.3 / 120.3 / 122.2; -109.3 / -109.3 / -116.8 |
| e01 | `--type lowpass --approx butterworth --order 6 --fs 48000 --f1 4957.7` | U; 56.7; 0; 4 | U; 141.2; 0; 4 | U; 133.2 / 134.9 / 136.6; -127.1 / -129.2 / -130.0 | U; 134.2 / 134.2 / 136.6; -126.8 / -126.8 / -129.8 |
| e02 | `--type lowpass --approx chebyshev --order 8 --fs 44100 --f1 10778.4 --ripple 5` | U; 62.0; 0; 7 | U; 146.0; 0; 6 | U; 128.6 / 128.2 / 129.0; -124.7 / -123.8 / -123.2 | U; 129.8 / 129.8 / 131.3; -121.2 / -121.2 / -125.3 |
| e04 | `--type lowpass --approx elliptic --order 14 --fs 44100 --f1 1534.1 --ripple 10 --atten 40` | X; 17.2; 2; n/m | U; 107.0; 0; n/m | U; 89.2 / 86.4 / 88.3; -93.9 / -91.8 / -94.1 | U; 87.2 / 87.2 / 83.5; -92.6 / -92.6 / -92.6 |
| e05 | `--type lowpass --approx bessel --order 18 --fs 44100 --f1 3995.3` | U; 56.7; 0; 10 | U; 141.0; 0; 7 | U; 132.7 / 132.7 / 133.3; -128.3 / -130.1 / -130.1 | U; 132.4 / 132.4 / 133.1; -128.3 / -128.3 / -127.6 |
| e06 | `--type highpass --approx butterworth --order 4 --fs 96000 --f1 10083.1` | U; 72.9; 0; 1 | U; 157.1; 0; 1 | U; 135.5 / 134.9 / 135.7; -131.9 / -129.8 / -131.0 | U; 133.9 / 133.9 / 134.0; -127.3 / -127.3 / -128.3 |
| e07 | `--type highpass --approx chebyshev --order 24 --fs 16000 --f1 1885.3 --ripple 5` | X; -7.8; 1581; 3238 | U; 74.1; 0; 58147 | U; 60.7 / 61.8 / 64.4; -45.1 / -47.5 / -50.6 | U; 63.2 / 63.2 / 66.5; -48.4 / -48.4 / -51.8 |
| e08 | `--type highpass --approx chebyshev2 --order 18 --fs 16000 --f1 101.2 --atten 80` | W; 19.0; 8; 301 | U; 102.9; 0; 1310 | U; 94.2 / 95.2 / 97.6; -79.9 / -82.0 / -82.8 | U; 90.1 / 90.1 / 94.4; -82.4 / -82.4 / -80.9 |
| e09 | `--type highpass --approx elliptic --order 12 --fs 8000 --f1 481.8 --ripple 5 --atten 30` | U; 40.7; 0; n/m | U; 126.0; 0; n/m | U; 102.2 / 98.4 / 100.8; -97.4 / -98.6 / -103.1 | U; 98.1 / 98.1 / 98.5; -98.6 / -98.6 / -99.6 |
| e10 | `--type highpass --approx bessel --order 12 --fs 16000 --f1 265.0` | W; 30.9; 0; 61 | U; 115.8; 0; 386 | U; 109.6 / 106.0 / 108.2; -104.4 / -101.5 / -103.5 | U; 104.4 / 104.4 / 102.5; -99.3 / -99.3 / -97.9 |
| e11 | `--type bandpass --approx butterworth --order 8 --fs 44100 --f1 622.8 --f2 1391.2` | W; 26.7; 356; 125 | U; 110.5; 0; 125 | U; 94.4 / 94.5 / 94.8; -93.0 / -92.2 / -92.2 | U; 95.1 / 95.1 / 95.0; -91.9 / -91.9 / -92.7 |
| e13 | `--type bandpass --approx chebyshev2 --order 24 --fs 8000 --f1 70.1 --f2 77.7 --atten 60` | X; -4.9; 4281; n/m | U; 81.3; 0; n/m | U; 63.6 / 64.1 / 63.9; -66.0 / -62.6 / -66.2 | U; 64.2 / 64.2 / 64.2; -64.9 / -64.9 / -64.7 |
| e14 | `--type bandpass --approx elliptic --order 12 --fs 96000 --f1 11374.0 --f2 33492.1 --ripple 20 --atten 80` | W; 45.0; 13; 108 | U; 128.0; 0; 65 | U; 115.0 / 115.3 / 116.6; -108.4 / -111.1 / -109.4 | U; 114.9 / 114.9 / 115.3; -106.2 / -106.2 / -108.6 |
| e15 | `--type bandpass --approx bessel --order 4 --fs 96000 --f1 1392.6 --f2 4747.0` | W; 29.6; 0; 117 | U; 114.2; 0; 118 | U; 110.3 / 109.6 / 111.7; -106.2 / -103.0 / -107.9 | U; 108.7 / 108.7 / 109.5; -102.6 / -102.6 / -105.1 |
| e16 | `--type bandstop --approx butterworth --order 8 --fs 16000 --f1 5470.6 --f2 7680.0` | W; 27.8; 0; none | U; 112.2; 0; none | U; 101.3 / 101.9 / 105.5; -95.9 / -100.3 / -101.7 | U; 102.4 / 102.4 / 104.1; -99.8 / -99.8 / -99.2 |
| e17 | `--type bandstop --approx chebyshev --order 12 --fs 16000 --f1 502.3 --f2 2371.7 --ripple 1` | X; -9.6; 6607; 32768 | U; 72.5; 0; 12896 | U; 58.7 / 60.6 / 63.3; -43.5 / -45.5 / -49.0 | U; 60.3 / 60.3 / 61.9; -42.3 / -42.3 / -47.2 |
| e18 | `--type bandstop --approx chebyshev2 --order 14 --fs 44100 --f1 2573.9 --f2 4999.6 --atten 80` | W; 45.3; 0; 58 | U; 129.7; 0; 58 | U; 121.0 / 119.2 / 123.4; -111.9 / -111.6 / -113.2 | U; 118.4 / 118.4 / 120.5; -111.1 / -111.1 / -112.3 |
| e19 | `--type bandstop --approx elliptic --order 22 --fs 16000 --f1 1315.2 --f2 6487.8 --ripple 2 --atten 40` | X; 30.6; 0; n/m | U; 113.0; 0; n/m | U; 86.4 / 89.4 / 91.3; -90.4 / -91.7 / -94.7 | U; 84.8 / 84.8 / 83.1; -78.5 / -78.5 / -78.3 |
| e20 | `--type bandstop --approx bessel --order 22 --fs 96000 --f1 393.3 --f2 2235.3` | W; 0.8; 76; 4993 | U; 85.0; 0; 9475 | U; 97.5 / 97.6 / 98.6; -78.9 / -79.1 / -79.7 | U; 96.1 / 96.1 / 96.1; -79.2 / -79.2 / -79.8 |
| e21 | `--type highpass --approx butterworth --order 6 --fs 8000 --f1 171.7` | W; 48.5; 0; 54 | U; 132.9; 0; 3 | U; 119.7 / 118.2 / 119.7; -111.5 / -112.6 / -112.6 | U; 115.9 / 115.9 / 115.7; -111.0 / -111.0 / -110.0 |
| e22 | `--type highpass --approx chebyshev --order 8 --fs 44100 --f1 137.1 --ripple 2` | W; 14.9; 0; 2725 | U; 99.5; 0; 2741 | U; 96.9 / 95.7 / 97.7; -80.4 / -81.7 / -82.0 | U; 98.0 / 98.0 / 93.8; -81.0 / -81.0 / -82.7 |
| e23 | `--type highpass --approx chebyshev2 --order 20 --fs 48000 --f1 400.3 --atten 100` | W; 25.0; 0; 458 | U; 109.5; 0; 441 | U; 100.1 / 99.0 / 103.0; -86.5 / -86.7 / -88.2 | U; 97.2 / 97.2 / 98.2; -88.0 / -88.0 / -87.4 |
| e24 | `--type bandstop --approx elliptic --order 8 --fs 48000 --f1 7947.6 --f2 14531.0 --ripple 2 --atten 40` | U; 61.5; 0; 11 | U; 145.4; 0; 11 | U; 123.9 / 123.3 / 124.0; -119.9 / -119.3 / -121.6 | U; 121.7 / 121.7 / 123.0; -118.2 / -118.2 / -119.5 |
| e25 | `--type bandpass --approx bessel --order 4 --fs 96000 --f1 3040.8 --f2 15814.8` | U; 45.8; 0; 9 | U; 130.1; 0; 31 | U; 121.9 / 119.8 / 120.1; -116.5 / -112.8 / -116.2 | U; 118.8 / 118.8 / 120.3; -113.4 / -113.4 / -114.5 |
| e26 | `--type bandstop --approx butterworth --order 18 --fs 16000 --f1 2744.7 --f2 5186.4` | U; 55.8; 0; 12 | U; 140.3; 0; 21 | U; 125.6 / 125.3 / 127.4; -117.2 / -117.6 / -119.8 | U; 125.1 / 125.1 / 127.3; -114.0 / -114.0 / -119.1 |
| e28 | `--type lowpass --approx chebyshev2 --order 8 --fs 8000 --f1 21.6 --atten 40` | X; -19.7; 0; 163 | U; 62.7; 0; 9792 | U; 63.9 / 64.6 / 63.9; -64.9 / -65.1 / -65.6 | U; 64.3 / 64.3 / 63.9; -65.1 / -65.1 / -66.0 |
| e29 | `--type highpass --approx elliptic --order 4 --fs 96000 --f1 32324.0 --ripple 1 --atten 40` | U; 77.3; 0; none | U; 162.0; 0; none | U; 138.6 / 139.3 / 139.7; -132.6 / -133.6 / -135.0 | U; 138.5 / 138.5 / 139.7; -131.7 / -131.7 / -133.3 |
| e30 | `--type bandstop --approx bessel --order 24 --fs 96000 --f1 631.8 --f2 789.6` | W; 4.0; 4248; 6312 | U; 87.3; 0; n/m | U; 78.7 / 78.1 / 79.5; -65.9 / -65.3 / -65.8 | U; 77.1 / 77.1 / 77.3; -66.0 / -66.0 / -65.2 |
| e31 | `--type lowpass --approx elliptic --order 2 --fs 8000 --f1 1000 --ripple 1 --atten 40` | U; 78.5; 0; none | U; 163.2; 0; 1 | U; 145.2 / 145.7 / 146.9; -141.1 / -141.7 / -146.8 | U; 144.2 / 144.2 / 145.0; -135.9 / -135.9 / -139.8 |
| e32 | `--type bandstop --approx chebyshev2 --order 2 --fs 48000 --f1 1000 --f2 2000 --atten 30` | W; 35.2; 0; 21 | U; 119.3; 0; 239 | U; 115.9 / 117.0 / 117.4; -101.9 / -101.1 / -102.8 | U; 116.3 / 116.3 / 116.3; -100.1 / -100.1 / -101.9 |
| e33 | `--type highpass --approx bessel --order 2 --fs 44100 --f1 20` | X; -0.3; 214; 16321 | U; 62.5; 0; 773 | U; 70.8 / 70.5 / 68.8; -67.2 / -69.5 / -76.0 | U; 68.3 / 68.3 / 60.0; -66.7 / -66.7 / -64.6 |
| e34 | `--type bandpass --approx butterworth --order 2 --fs 16000 --f1 100 --f2 200` | W; 11.3; 0; 346 | U; 95.7; 0; 11 | U; 89.0 / 89.8 / 90.3; -86.4 / -86.5 / -87.7 | U; 88.9 / 88.9 / 90.0; -87.8 / -87.8 / -88.5 |
)";
