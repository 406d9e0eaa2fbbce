"""scipy.signal's side of the Calculate benchmark: the same filter as BM_CalculateChain (order-20
Chebyshev type I band-pass, 500-1500 Hz at 8000 Hz, 1 % ripple) designed as sos and its magnitude
taken at the same 200 frequencies the window's sweep uses. Prints the median of 9 repetitions of
the mean time per design, in microseconds. Run with /usr/bin/python3 (Debian's numpy and scipy).
"""
import statistics
import timeit

import numpy as np
from scipy import signal

FREQS = np.arange(200) * 20.0
RP = -20 * np.log10(0.99)


def design_and_response():
    sos = signal.iirfilter(20, [500, 1500], rp=RP, btype="bandpass", ftype="cheby1", fs=8000, output="sos")
    _, h = signal.sosfreqz(sos, worN=FREQS, fs=8000)
    return np.abs(h)


def main():
    number = 200
    times = timeit.repeat(design_and_response, number=number, repeat=9)
    per = [t / number * 1e6 for t in times]
    print(f"{statistics.median(per):.1f} {min(per):.1f} {max(per):.1f}")


if __name__ == "__main__":
    main()
