#!/usr/bin/python3
"""The exported forms' arithmetic, worked out exactly: Python integers for fixed point, and for
float every operation done in rationals and rounded once to the nearest binary32 (or binary64),
ties to even. Written from the libraries' documented arithmetic, apart from Quelba's simulator.

Usage: exact_arithmetic.py cases.json > outputs.txt
Each case: {"form": ..., "coeffs": [...], "postShift": k, "stages": n, "input": [...]}; floats are
given and printed as hexadecimal (float.hex). One output line per case, its samples space-separated.
"""
import json
import sys
from fractions import Fraction


def round_binary(q, precision, emin):
    """The binary floating-point number nearest q (ties to even), `precision` significant bits,
    smallest normal exponent emin (subnormals below it)."""
    if q == 0:
        return Fraction(0)
    sign = -1 if q < 0 else 1
    a = abs(q)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    e = max(e, emin)
    ulp = Fraction(2) ** (e - precision + 1)
    m = a / ulp
    n = m.numerator // m.denominator
    rest = m - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1):
        n += 1
    return sign * n * ulp


def f32(q):
    return round_binary(q, 24, -126)


def f64(q):
    return round_binary(q, 53, -1022)


def wrap(v, bits):
    m = 1 << bits
    return (v + (m >> 1)) % m - (m >> 1)


def df1_q15(c, shift, stages, xs):
    st = [[0, 0, 0, 0] for _ in range(stages)]
    out = []
    for x in xs:
        for s in range(stages):
            b0, _, b1, b2, a1, a2 = c[6 * s:6 * s + 6]
            x1, x2, y1, y2 = st[s]
            acc = b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2
            y = acc >> (15 - shift)  # floor: the low bits dropped
            y = max(-32768, min(32767, y))
            st[s] = [x, x1, y, y1]
            x = y
        out.append(str(x))
    return out


def df1_q31(c, shift, stages, xs):
    st = [[0, 0, 0, 0] for _ in range(stages)]
    out = []
    for x in xs:
        for s in range(stages):
            b0, b1, b2, a1, a2 = c[5 * s:5 * s + 5]
            x1, x2, y1, y2 = st[s]
            acc = wrap(b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2, 64)
            y = wrap(acc >> (31 - shift), 32)
            st[s] = [x, x1, y, y1]
            x = y
        out.append(str(x))
    return out


def df2t(c, stages, xs, rnd, width, negate):
    """Transposed direct form II: CMSIS-DSP's (width 5, the library's signs) in its order since
    1.5.5, y = b0 x + d1; d1 = b1 x + d2; d1 += a1 y; d2 = b2 x; d2 += a2 y; or the C headers'
    (rows of 6: b0 b1 b2 1 a1 a2), d1 = b1 x - a1 y + d2; d2 = b2 x - a2 y, left to right."""
    d = [[Fraction(0), Fraction(0)] for _ in range(stages)]
    out = []
    for x in xs:
        for s in range(stages):
            row = c[width * s:width * s + width]
            b0, b1, b2 = row[0], row[1], row[2]
            a1, a2 = (row[4], row[5]) if width == 6 else (row[3], row[4])
            y = rnd(rnd(b0 * x) + d[s][0])
            if negate:
                d1 = rnd(rnd(rnd(b1 * x) - rnd(a1 * y)) + d[s][1])
                d2 = rnd(rnd(b2 * x) - rnd(a2 * y))
            else:
                d1 = rnd(rnd(rnd(b1 * x) + d[s][1]) + rnd(a1 * y))
                d2 = rnd(rnd(b2 * x) + rnd(a2 * y))
            d[s] = [d1, d2]
            x = y
        out.append(float(x).hex())
    return out


def df2t_fused(c, stages, xs, width):
    """The same with the multiply-adds fused as GCC fuses them by default: each fused a * b + c is
    the exact value rounded once. CMSIS (width 5): y = fma(b0, x, d1); d1 = fma(b1, x, d2);
    d1 = fma(a1, y, d1); d2 = fma(b2, x, a2 y). C header (width 6): y = fma(b0, x, s1);
    s1 = fma(b1, x, -(a1 y)) + s2; s2 = fma(b2, x, -(a2 y))."""
    d = [[Fraction(0), Fraction(0)] for _ in range(stages)]
    out = []
    for x in xs:
        for s in range(stages):
            row = c[width * s:width * s + width]
            b0, b1, b2 = row[0], row[1], row[2]
            y = f32(b0 * x + d[s][0])
            if width == 6:
                a1, a2 = row[4], row[5]
                d1 = f32(f32(b1 * x - f32(a1 * y)) + d[s][1])
                d2 = f32(b2 * x - f32(a2 * y))
            else:
                a1, a2 = row[3], row[4]
                d1 = f32(a1 * y + f32(b1 * x + d[s][1]))
                d2 = f32(b2 * x + f32(a2 * y))
            d[s] = [d1, d2]
            x = y
        out.append(float(x).hex())
    return out


def df1_f32_fused(c, stages, xs):
    st = [[Fraction(0)] * 4 for _ in range(stages)]
    out = []
    for x in xs:
        for s in range(stages):
            b0, b1, b2, a1, a2 = c[5 * s:5 * s + 5]
            x1, x2, y1, y2 = st[s]
            acc = f32(b0 * x + f32(b1 * x1))
            for k, v in ((b2, x2), (a1, y1), (a2, y2)):
                acc = f32(k * v + acc)
            st[s] = [x, x1, acc, y1]
            x = acc
        out.append(float(x).hex())
    return out


def df1_f32(c, stages, xs):
    st = [[Fraction(0)] * 4 for _ in range(stages)]
    out = []
    for x in xs:
        for s in range(stages):
            b0, b1, b2, a1, a2 = c[5 * s:5 * s + 5]
            x1, x2, y1, y2 = st[s]
            acc = f32(b0 * x)
            for k, v in ((b1, x1), (b2, x2), (a1, y1), (a2, y2)):
                acc = f32(acc + f32(k * v))
            st[s] = [x, x1, acc, y1]
            x = acc
        out.append(float(x).hex())
    return out


def main():
    cases = json.load(open(sys.argv[1]))
    for case in cases:
        form, n = case["form"], case["stages"]
        if form in ("q15", "q31"):
            c = [int(v) for v in case["coeffs"]]
            xs = [int(v) for v in case["input"]]
            out = (df1_q15 if form == "q15" else df1_q31)(c, case["postShift"], n, xs)
        else:
            c = [Fraction(float.fromhex(v)) for v in case["coeffs"]]
            xs = [Fraction(float.fromhex(v)) for v in case["input"]]
            if form == "df2t_f32":
                out = df2t(c, n, xs, f32, 5, False)
            elif form == "df1_f32":
                out = df1_f32(c, n, xs)
            elif form == "c_float":
                out = df2t(c, n, xs, f32, 6, True)
            elif form == "df2t_f32_fused":
                out = df2t_fused(c, n, xs, 5)
            elif form == "df1_f32_fused":
                out = df1_f32_fused(c, n, xs)
            elif form == "c_float_fused":
                out = df2t_fused(c, n, xs, 6)
            else:
                out = df2t(c, n, xs, f64, 6, True)
        print(" ".join(out))


main()
