"""The peer designs of FamiliesPeerTest: scipy.signal's butter, cheby1, cheby2, ellip and bessel
(norm='mag') for
the cases read from argv[1], each evaluated with sosfreqz at the frequencies the case lists.

Input, one case per line: family type order fs f1 f2 ripple_percent atten_db, then the frequencies.
Output (argv[2]), one line per case: the magnitudes, in the order of the frequencies.
Run with /usr/bin/python3 (numpy and scipy from Debian).
"""
import sys

import numpy as np
from scipy import signal

BTYPES = {"0": "lowpass", "1": "highpass", "2": "bandpass", "3": "bandstop"}


def design(family, btype, order, fs, edges, ripple, atten):
    if family == "butterworth":
        return signal.butter(order, edges, btype, fs=fs, output="sos")
    if family == "chebyshev":
        rp = -20 * np.log10(1 - ripple / 100)
        return signal.cheby1(order, rp, edges, btype, fs=fs, output="sos")
    if family == "chebyshev2":
        return signal.cheby2(order, atten, edges, btype, fs=fs, output="sos")
    if family == "elliptic":
        # scipy's rp is the pass band's loss in dB: the same ratio x = 1 - ripple/100.
        rp = -20 * np.log10(1 - ripple / 100)
        return signal.ellip(order, rp, atten, edges, btype, fs=fs, output="sos")
    if family == "bessel":
        return signal.bessel(order, edges, btype, norm="mag", fs=fs, output="sos")
    raise ValueError(family)


def main():
    with open(sys.argv[1]) as cases, open(sys.argv[2], "w") as out:
        for line in cases:
            words = line.split()
            if not words:
                continue
            family, btype, order = words[0], BTYPES[words[1]], int(words[2])
            fs, f1, f2, ripple, atten = (float(w) for w in words[3:8])
            freqs = np.array([float(w) for w in words[8:]])
            edges = [f1, f2] if btype in ("bandpass", "bandstop") else f1
            sos = design(family, btype, order, fs, edges, ripple, atten)
            _, h = signal.sosfreqz(sos, worN=freqs, fs=fs)
            out.write(" ".join(repr(float(v)) for v in np.abs(h)) + "\n")


if __name__ == "__main__":
    main()
