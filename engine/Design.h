#pragma once

// The filter design: a Butterworth or Chebyshev type I low-pass prototype at wc, mapped to the
// z-plane with the bilinear transform, then moved to the requested type and edges with
// Constantinides' frequency transformations. Edges are normalised: 1.0 is half the sampling rate.
//
// Clears both tables, writes SectionCount = order / 2 sections into CoefA / CoefB.
// Throws QuelbaError "Floating point division by zero" (and the other floating-point texts) where
// the arithmetic fails, leaving the tables cleared or partly written but never with a NaN or an
// infinity; throws "Range check error" for an order whose half exceeds the 20 table columns.
void DesignFilter(int filterType, double w1, double w2, int approx, double wc, double ripple, int order);

// Rewrites columns 0..sectionCount-1 of the prototype sections into the requested type and scales
// each section so that CoefB[0][s] is 1. Called by DesignFilter only.
void TransformSections(int sectionCount, int count, double wc, double w1, double w2, int filterType);
