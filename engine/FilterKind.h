#pragma once

#include "engine/Prototype.h"
#include "platform/Messages.h"

#include <array>
#include <string_view>

// Names for the design state's integer codes, and the one table of the families and of the filter
// types: every reader (the engine's prototype dispatch, the design command's options and help, its
// batch mode, the JSON texts, the mask window, the family comparison) takes a family's word, names
// and parameters from here. FilterType and Approx stay ints (the design log and the listing print
// them through these codes).

enum FilterKind : int {
    kLowPass = 0,
    kHighPass = 1,
    kBandPass = 2,
    kBandStop = 3,
};

// 0 and 1 are the window's two buttons and the only families the design log names; 2 to 4 are
// reached through the design command, its batch mode and the mask window.
enum Approximation : int {
    kButterworth = 0,
    kChebyshev = 1,  // type I: equiripple pass band
    kChebyshev2 = 2, // type II (inverse): equiripple stop band
    kElliptic = 3,
    kBessel = 4,
};

inline constexpr int kApproximationCount = 5;
inline constexpr int kFilterKindCount = 4;

// Which of its edges a family's design takes: what --f1 and --f2 are.
enum class EdgeKind {
    ThreeDb,  // the -3 dB point
    PassBand, // the pass band's edge
    StopBand, // where the stop band begins
};

// An analog low-pass prototype of a family (engine/Prototype.h).
using PrototypeFunction = AnalogPrototype (*)(const PrototypeSpec&);

// One family. The names are the window's: `russian` is the source text of its translation (context
// "FilterKind", ui/translations/quelba_en.ts), `english` that translation.
struct FamilyInfo {
    Approximation code;
    std::string_view word; // --approx, batch mode's "approx", the JSON texts
    const char* russian;
    const char* english;
    // The design command's --help: what the family is and where its edge lies ('\n' between lines).
    std::string_view help;
    EdgeKind edge;
    bool ripple;      // the pass-band ripple (percent) is a design parameter
    bool attenuation; // the stop-band attenuation (dB) is a design parameter
    bool logBlock;    // the design log has a block for it
    bool windowForm;  // the window's form designs it (its approximation buttons): even orders, the log
    // The exact design's prototype: the edge at spec.t, any order from 1.
    PrototypeFunction prototype;
    // The listing's sections: the window's own pole set, pi in single precision; null where the
    // listing takes `prototype` itself, of even orders only.
    PrototypeFunction listingPrototype;
};

// In Approximation order.
inline constexpr std::array<FamilyInfo, kApproximationCount> kFamilies{{
    {.code = kButterworth,
     .word = "butterworth",
     .russian = QUELBA_MESSAGE("FilterKind", "Баттерворта"),
     .english = "Butterworth",
     .help = "maximally flat; edge: the -3 dB point",
     .edge = EdgeKind::ThreeDb,
     .ripple = false,
     .attenuation = false,
     .logBlock = true,
     .windowForm = true,
     .prototype = ButterworthPrototype,
     .listingPrototype = ListingButterworthPrototype},
    {.code = kChebyshev,
     .word = "chebyshev",
     .russian = QUELBA_MESSAGE("FilterKind", "Чебышева I рода"),
     .english = "Chebyshev type I",
     .help = "type I, equiripple pass band (--ripple); edge: the pass\n"
             "band's end, where the gain last touches its lowest",
     .edge = EdgeKind::PassBand,
     .ripple = true,
     .attenuation = false,
     .logBlock = true,
     .windowForm = true,
     .prototype = ChebyshevPrototype,
     .listingPrototype = ListingChebyshevPrototype},
    {.code = kChebyshev2,
     .word = "chebyshev2",
     .russian = QUELBA_MESSAGE("FilterKind", "Чебышева II рода"),
     .english = "Chebyshev type II",
     .help = "type II, equiripple stop band (--atten), monotonic pass\n"
             "band; edge: where the stop band begins",
     .edge = EdgeKind::StopBand,
     .ripple = false,
     .attenuation = true,
     .logBlock = false,
     .windowForm = false,
     .prototype = InverseChebyshevPrototype,
     .listingPrototype = nullptr},
    {.code = kElliptic,
     .word = "elliptic",
     .russian = QUELBA_MESSAGE("FilterKind", "эллиптический"),
     .english = "elliptic",
     .help = "equiripple pass and stop bands (--ripple and --atten);\n"
             "edge: the pass band's end, as chebyshev",
     .edge = EdgeKind::PassBand,
     .ripple = true,
     .attenuation = true,
     .logBlock = false,
     .windowForm = false,
     .prototype = EllipticPrototype,
     .listingPrototype = nullptr},
    {.code = kBessel,
     .word = "bessel",
     .russian = QUELBA_MESSAGE("FilterKind", "Бесселя"),
     .english = "Bessel",
     .help = "maximally flat group delay; edge: the -3 dB point",
     .edge = EdgeKind::ThreeDb,
     .ripple = false,
     .attenuation = false,
     .logBlock = false,
     .windowForm = false,
     .prototype = BesselPrototype,
     .listingPrototype = nullptr},
}};

// One filter type: the command's word, the window's short name (translated as the families' are).
struct FilterKindInfo {
    FilterKind code;
    std::string_view word;
    const char* russian;
    const char* english;
};

inline constexpr std::array<FilterKindInfo, kFilterKindCount> kFilterKinds{{
    {kLowPass, "lowpass", QUELBA_MESSAGE("FilterKind", "ФНЧ"), "LPF"},
    {kHighPass, "highpass", QUELBA_MESSAGE("FilterKind", "ФВЧ"), "HPF"},
    {kBandPass, "bandpass", QUELBA_MESSAGE("FilterKind", "ПФ"), "BPF"},
    {kBandStop, "bandstop", QUELBA_MESSAGE("FilterKind", "РФ"), "BSF"},
}};

// The row of a family code, or null for a code outside the table.
constexpr const FamilyInfo* FamilyOf(int approx) {
    return approx >= 0 && approx < kApproximationCount ? &kFamilies[static_cast<std::size_t>(approx)] : nullptr;
}

// The family or type whose word this is; -1 for none.
constexpr int FamilyNamed(std::string_view word) {
    for (const FamilyInfo& f : kFamilies)
        if (f.word == word)
            return f.code;
    return -1;
}
constexpr int FilterKindNamed(std::string_view word) {
    for (const FilterKindInfo& k : kFilterKinds)
        if (k.word == word)
            return k.code;
    return -1;
}

// The word of a family code; "?" outside the table.
constexpr std::string_view FamilyWord(int approx) { return FamilyOf(approx) ? FamilyOf(approx)->word : "?"; }

// Band-pass and band-stop have two edges and fourth-order sections.
constexpr bool IsBandType(int filterType) { return filterType > kHighPass; }

// The highest power of z^-1 in a section of this type: 2 for low-pass and high-pass, 4 for the
// band types.
constexpr int HighestPower(int filterType) { return IsBandType(filterType) ? 4 : 2; }

// The table's columns by code; false outside the table.
constexpr bool UsesRipple(int approx) { return FamilyOf(approx) && FamilyOf(approx)->ripple; }
constexpr bool UsesAttenuation(int approx) { return FamilyOf(approx) && FamilyOf(approx)->attenuation; }
constexpr bool HasLogBlock(int approx) { return FamilyOf(approx) && FamilyOf(approx)->logBlock; }
constexpr bool IsWindowFamily(int approx) { return FamilyOf(approx) && FamilyOf(approx)->windowForm; }

// The rows are in code order, so a code indexes its row.
static_assert([] {
    for (int i = 0; i < kApproximationCount; ++i)
        if (kFamilies[static_cast<std::size_t>(i)].code != i)
            return false;
    for (int i = 0; i < kFilterKindCount; ++i)
        if (kFilterKinds[static_cast<std::size_t>(i)].code != i)
            return false;
    return true;
}());

// The words alone, in code order, for the readers that pick one by index.
inline constexpr std::array<std::string_view, kFilterKindCount> kFilterKindWords = [] {
    std::array<std::string_view, kFilterKindCount> words{};
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = kFilterKinds[i].word;
    return words;
}();
inline constexpr std::array<std::string_view, kApproximationCount> kApproximationWords = [] {
    std::array<std::string_view, kApproximationCount> words{};
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = kFamilies[i].word;
    return words;
}();
