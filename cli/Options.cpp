#include "cli/Options.h"

#include "engine/FilterKind.h"

#include <array>
#include <string_view>
#include <vector>

const char* const kUsage =
    "Usage: quelba-design [OPTION]...\n"
    "\n"
    "Designs a digital IIR filter as the Quelba window's Calculate does and prints it, or reads\n"
    "a coefficient listing as its Graph does, or answers a batch of JSON requests.\n"
    "The numbers of the options are read as the window reads its fields, with the decimal\n"
    "separator of the user's locale (LC_ALL, then LC_NUMERIC, then LANG).\n"
    "\n"
    "  --type      lowpass (default), highpass, bandpass or bandstop\n"
    "  --approx    butterworth (default) or chebyshev\n"
    "  --order     filter order, an even number from 2 to 40 (default 2)\n"
    "  --fs        sampling frequency in Hz (default 8000)\n"
    "  --f1        cutoff, or lower band edge, in Hz (default 500)\n"
    "  --f2        upper band edge in Hz, band types only (default 1500)\n"
    "  --ripple    Chebyshev pass-band ripple in percent (no default)\n"
    "  --stop-f1   stop edge in Hz (the lower one for the band types): choose the order\n"
    "  --stop-f2   upper stop edge in Hz, band types only\n"
    "  --atten     attenuation in dB the stop edges must have; the smallest order from 2 to 40\n"
    "              that holds it is designed, and named on standard error\n"
    "  --listing   FILE: read a coefficient listing (- for standard input) instead of designing;\n"
    "              its rows give the section degree (or --type), --fs its sampling frequency\n"
    "  --print     what to print (default listing):\n"
    "                listing    the coefficient listing, as the window shows it\n"
    "                log        the design-log block (not with --listing)\n"
    "                response   one line per sweep point: frequency TAB magnitude\n"
    "                json       request, sections, response, biquads, poles, zeros, stability\n"
    "                analysis   JSON: poles, zeros, stability, biquads, magnitude, phase,\n"
    "                           group delay, impulse and step responses\n"
    "                sos        one biquad per line: b0 b1 b2 a0 a1 a2 (scipy's layout)\n"
    "                csv        the same, comma-separated, with a header line\n"
    "                numpy      Python source with numpy's sos array\n"
    "                matlab     MATLAB/Octave source: fs, sos, g\n"
    "                c          a C99/C++ header running the biquads in double\n"
    "                c-float    the same in float\n"
    "                cmsis-f32  C source for arm_biquad_cascade_df2T_init_f32\n"
    "                cmsis-q31  C source for arm_biquad_cascade_df1_init_q31, with its report\n"
    "                cmsis-q15  C source for arm_biquad_cascade_df1_init_q15, with its report\n"
    "  --scale     magnitude scale of response and json: lin (default) or db\n"
    "  --output    FILE: write there (through a temporary file) instead of standard output\n"
    "  --batch     read JSON requests from standard input, one per line, and write one JSON\n"
    "              answer per line to standard output\n"
    "  --help      this text\n"
    "  --version   the program's name and version\n"
    "\n"
    "Exit status: 0 done, 1 refused request or failed design (message on stderr; in batch mode,\n"
    "any line answered with errors), 2 usage error.\n"
    "\n"
    "Batch mode answers every line that is not blank (spaces, tabs, a carriage return) with one\n"
    "JSON line; blank lines are counted but get no answer, so an answer pairs with its request by\n"
    "its \"line\" number. Answers may gain keys in later versions. A number that is not finite is\n"
    "written as null, in the answers and in the json and analysis forms. The design's own\n"
    "messages are the window's: its checks in Russian, number conversions and floating-point\n"
    "faults in English. The batch reader's messages about a line (not JSON, unknown key, wrong\n"
    "type, incomplete mask) are English and name the key; so are the usage errors.\n";

namespace {

constexpr std::array<std::string_view, 14> kPrints{"listing", "log",       "response",  "json",      "analysis",
                                                   "sos",     "csv",       "numpy",     "matlab",    "c",
                                                   "c-float", "cmsis-f32", "cmsis-q31", "cmsis-q15"};

template <std::size_t N>
int Pick(std::string_view option, std::string_view value, const std::array<std::string_view, N>& words) {
    for (std::size_t i = 0; i < N; ++i)
        if (words[i] == value)
            return static_cast<int>(i);
    throw UsageError{"unknown value '" + std::string(value) + "' for " + std::string(option)};
}

void CheckCombinations(const Options& o, const std::vector<std::string_view>& given) {
    auto has = [&](std::string_view name) {
        for (std::string_view g : given)
            if (g == name)
                return true;
        return false;
    };
    if (o.batch) {
        for (std::string_view g : given)
            if (g != "--batch")
                throw UsageError{"--batch takes its requests from standard input; " + std::string(g) +
                                 " does not go with it"};
        return;
    }
    if (o.listingFile) {
        if (o.print == "log")
            throw UsageError{"--print log needs a design: a listing read with --listing has no log block"};
        if (o.FromMask())
            throw UsageError{"--listing reads a listing; the order options --stop-f1, --stop-f2, --atten need a design"};
        for (const char* name : {"--order", "--f1", "--f2", "--ripple", "--approx"})
            if (has(name))
                throw UsageError{std::string(name) + " does not go with --listing"};
    }
    if (o.FromMask()) {
        if (has("--order"))
            throw UsageError{"--order and the mask options (--stop-f1, --stop-f2, --atten) exclude each other"};
        const bool band = IsBandType(o.texts.filterType);
        if (!band && o.stopF2)
            throw UsageError{"--stop-f2 is for band-pass and band-stop filters only"};
        if (!o.stopF1 || !o.atten || (band && !o.stopF2))
            throw UsageError{band ? "the order from a mask needs --stop-f1, --stop-f2 and --atten"
                                  : "the order from a mask needs --stop-f1 and --atten"};
    }
}

} // namespace

Options ParseOptions(int argc, char** argv) {
    Options o;
    std::vector<std::string_view> given;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        if (arg == "--version") {
            o.version = true;
            continue;
        }
        if (arg == "--batch") {
            o.batch = true;
            given.push_back(arg);
            continue;
        }
        std::string_view name = arg, value;
        bool haveValue = false;
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            haveValue = true;
        }
        std::string* text = nullptr;
        std::optional<std::string>* optional = nullptr;
        if (name == "--order")
            text = &o.texts.order;
        else if (name == "--fs")
            text = &o.texts.sample;
        else if (name == "--f1")
            text = &o.texts.freq1;
        else if (name == "--f2")
            text = &o.texts.freq2;
        else if (name == "--ripple")
            text = &o.texts.ripple;
        else if (name == "--listing")
            optional = &o.listingFile;
        else if (name == "--output")
            optional = &o.outputFile;
        else if (name == "--stop-f1")
            optional = &o.stopF1;
        else if (name == "--stop-f2")
            optional = &o.stopF2;
        else if (name == "--atten")
            optional = &o.atten;
        else if (name != "--type" && name != "--approx" && name != "--print" && name != "--scale")
            throw UsageError{"unknown option '" + std::string(arg) + "'"};
        if (!haveValue) {
            if (i + 1 >= argc)
                throw UsageError{"missing value for " + std::string(name)};
            value = argv[++i];
        }
        given.push_back(name);
        if (text != nullptr)
            *text = std::string(value);
        else if (optional != nullptr)
            *optional = std::string(value);
        else if (name == "--type") {
            o.texts.filterType = Pick(name, value, kFilterKindWords);
            o.typeGiven = true;
        }
        else if (name == "--approx")
            o.texts.approx = Pick(name, value, kApproximationWords);
        else if (name == "--print")
            o.print = kPrints[static_cast<std::size_t>(Pick(name, value, kPrints))];
        else
            o.scale = Pick(name, value, std::array<std::string_view, 2>{"lin", "db"}) == 0 ? ResponseScale::Linear
                                                                                          : ResponseScale::Decibel;
    }
    CheckCombinations(o, given);
    return o;
}
