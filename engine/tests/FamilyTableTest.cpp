// The family table (engine/FilterKind.h) against what the engine designs with it: a parameter a row
// says the family does not read changes no coefficient of either design, one it reads changes
// them; the edge f1 lands where the row's edge kind says; the listing's sections take odd orders for the window's form's families only, and the
// exact design's prototype of those two is the listing's pole set to within its single-precision pi.
#include "engine/Cascade.h"
#include "engine/Design.h"
#include "engine/FilterKind.h"
#include "engine/Prototype.h"
#include "platform/Error.h"
#include "testsupport/CoreTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

// Every coefficient of the sections in use, bit for bit.
bool SameCoefficients(const Cascade& x, const Cascade& y) {
    if (x.sectionCount != y.sectionCount || x.highestPower != y.highestPower)
        return false;
    for (int s = 0; s < x.sectionCount; ++s)
        for (int k = 0; k <= x.highestPower; ++k)
            if (x.a[k][s] != y.a[k][s] || x.b[k][s] != y.b[k][s])
                return false;
    return true;
}

DesignRequest Base(int approx, int type) { return {type, approx, 6, 8000, 500, 1500, 1.0, 60.0}; }

TEST(FamilyTable, EachRowReadsExactlyTheParametersItNames) {
    for (const FamilyInfo& f : kFamilies)
        for (int type : {kLowPass, kBandStop}) {
            SCOPED_TRACE(std::string(f.word) + " " + std::string(kFilterKindWords[type]));
            const DesignRequest base = Base(f.code, type);
            DesignRequest ripple = base;
            ripple.ripple = 3.0;
            DesignRequest atten = base;
            atten.attenuationDb = 45.0;
            for (Cascade (*design)(const DesignRequest&) : {DesignCascade, ListingCascade}) {
                const Cascade c = design(base);
                EXPECT_EQ(!SameCoefficients(c, design(ripple)), f.ripple);
                EXPECT_EQ(!SameCoefficients(c, design(atten)), f.attenuation);
            }
        }
}

TEST(FamilyTable, TheEdgeLiesWhereTheRowSays) {
    for (const FamilyInfo& f : kFamilies) {
        SCOPED_TRACE(std::string(f.word));
        const DesignRequest r = Base(f.code, kLowPass); // 500 Hz at 8000 Hz, ripple 1 %, 60 dB
        const Cascade c = DesignCascade(r);
        const auto gain = [&](double hz) { return quelba_test::CascadeGain(c, 2 * std::numbers::pi * hz / r.fs); };
        double peak = 0;
        for (int i = 0; i <= 4000; ++i)
            peak = std::max(peak, gain(r.f1 * i / 4000));
        const double expected = f.edge == EdgeKind::ThreeDb    ? std::sqrt(0.5)
                                : f.edge == EdgeKind::PassBand ? 1 - r.ripple / 100
                                                               : std::pow(10.0, -r.attenuationDb / 20);
        EXPECT_NEAR(gain(r.f1) / peak, expected, 1e-6 * expected);
    }
}

TEST(FamilyTable, TheListingTakesOddOrdersOfTheFormsFamiliesOnly) {
    for (const FamilyInfo& f : kFamilies) {
        SCOPED_TRACE(std::string(f.word));
        DesignRequest r = Base(f.code, kLowPass);
        r.order = 5;
        if (f.windowForm) {
            // The window has always designed the (n - 1) / 2 pairs of an odd order at its angles.
            EXPECT_EQ(ListingCascade(r).sectionCount, 2);
        } else {
            try {
                ListingCascade(r);
                ADD_FAILURE() << "an odd order was designed";
            } catch (const QuelbaError& e) {
                EXPECT_EQ(e.code(), Msg::RangeCheck);
            }
        }
        // The exact design takes every order.
        EXPECT_EQ(DesignCascade(r).sectionCount, 3);
    }
}

TEST(FamilyTable, TheListingsPoleSetIsTheExactPrototypeWithPiInSinglePrecision) {
    for (const FamilyInfo& f : kFamilies) {
        if (f.listingPrototype == nullptr)
            continue;
        SCOPED_TRACE(std::string(f.word));
        const PrototypeSpec spec{8, 1.0, 0.0, 0.7};
        const AnalogPrototype exact = f.prototype(spec);
        const AnalogPrototype listed = f.listingPrototype(spec);
        ASSERT_EQ(exact.pairs, listed.pairs);
        // Both in the order of rising quality factor.
        for (int m = 0; m < listed.pairs; ++m) {
            EXPECT_NEAR(static_cast<double>(listed.poleRe[m]), static_cast<double>(exact.poleRe[m]), 1e-6);
            EXPECT_NEAR(static_cast<double>(listed.poleIm[m]), static_cast<double>(exact.poleIm[m]), 1e-6);
        }
    }
}

} // namespace
