// quelba-design: the Calculate chain without the window, for scripts and batch work.
#include "chain/Commands.h"
#include "platform/DecimalSeparator.h"
#include "engine/DesignState.h"
#include "platform/Error.h"
#include "response/Response.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* const kUsage =
    "Usage: quelba-design [OPTION]...\n"
    "\n"
    "Designs a digital IIR filter as the Quelba window's Calculate does and prints it.\n"
    "The numbers are read as the window reads its fields, with the decimal separator of the\n"
    "user's locale (LC_ALL, then LC_NUMERIC, then LANG).\n"
    "\n"
    "  --type      filter type (default lowpass)\n"
    "  --approx    approximation (default butterworth)\n"
    "  --order     filter order, an even number from 2 to 40 (default 2)\n"
    "  --fs        sampling frequency in Hz (default 8000)\n"
    "  --f1        cutoff, or lower band edge, in Hz (default 500)\n"
    "  --f2        upper band edge in Hz, band types only (default 1500)\n"
    "  --ripple    Chebyshev pass-band ripple in percent (no default)\n"
    "  --print     listing (default): the coefficient listing; log: the design-log block;\n"
    "              response: one line per sweep point, frequency TAB magnitude;\n"
    "              json: the request, the sections and the response\n"
    "  --scale     magnitude scale of the response: lin (default) or db\n"
    "  --help      this text\n"
    "  --version   the program's name and version\n"
    "\n"
    "Exit status: 0 designed, 1 refused request or failed design (message on stderr), 2 usage error.\n";

struct UsageError {
    std::string what;
};

struct Options {
    RequestTexts texts{0, 0, "8000", "2", "", "500", "1500"};
    std::string_view print = "listing";
    ResponseScale scale = ResponseScale::Linear;
    bool help = false;
    bool version = false;
};

int Pick(std::string_view option, std::string_view value, const std::vector<std::string_view>& words) {
    for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i] == value)
            return static_cast<int>(i);
    throw UsageError{"unknown value '" + std::string(value) + "' for " + std::string(option)};
}

const std::vector<std::string_view> kTypes{"lowpass", "highpass", "bandpass", "bandstop"};
const std::vector<std::string_view> kApprox{"butterworth", "chebyshev"};
const std::vector<std::string_view> kPrints{"listing", "log", "response", "json"};

Options Parse(int argc, char** argv) {
    Options o;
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
        std::string_view name = arg, value;
        bool haveValue = false;
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            haveValue = true;
        }
        const std::map<std::string_view, std::string*> texts{
            {"--order", &o.texts.order}, {"--fs", &o.texts.sample}, {"--f1", &o.texts.freq1},
            {"--f2", &o.texts.freq2},    {"--ripple", &o.texts.ripple}};
        const bool known = texts.count(name) || name == "--type" || name == "--approx" || name == "--print" ||
                           name == "--scale";
        if (!known)
            throw UsageError{"unknown option '" + std::string(arg) + "'"};
        if (!haveValue) {
            if (i + 1 >= argc)
                throw UsageError{"missing value for " + std::string(name)};
            value = argv[++i];
        }
        if (auto it = texts.find(name); it != texts.end())
            *it->second = std::string(value);
        else if (name == "--type")
            o.texts.filterType = Pick(name, value, kTypes);
        else if (name == "--approx")
            o.texts.approx = Pick(name, value, kApprox);
        else if (name == "--print")
            o.print = kPrints[Pick(name, value, kPrints)];
        else
            o.scale = Pick(name, value, {"lin", "db"}) == 0 ? ResponseScale::Linear : ResponseScale::Decibel;
    }
    return o;
}

// Shortest text that reads back to the same double.
std::string Exact(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

void PrintJson(const Options& o, const CommandResult& result) {
    const std::vector<ResponsePoint>& points = result.points;
    std::string out = "{\n  \"request\": {";
    out += "\"type\": \"" + std::string(kTypes.at(FilterType)) + "\", ";
    out += "\"approx\": \"" + std::string(kApprox.at(Approx)) + "\", ";
    out += "\"order\": " + std::to_string(FilterOrder) + ", ";
    out += "\"fs\": " + Exact(SampleFreq) + ", ";
    out += "\"f1\": " + Exact(FreqLow) + ", ";
    out += "\"f2\": " + Exact(FreqHigh) + ", ";
    out += "\"ripple\": " + Exact(Ripple) + ", ";
    out += std::string("\"scale\": \"") + (o.scale == ResponseScale::Decibel ? "db" : "lin") + "\"},\n";
    out += "  \"sections\": [";
    for (int s = 0; s < result.sectionCount; ++s) {
        out += s ? ",\n    " : "\n    ";
        for (const auto* table : {&CoefA, &CoefB}) {
            out += table == &CoefA ? "{\"a\": [" : ", \"b\": [";
            for (int k = 0; k <= result.highestPower; ++k)
                out += (k ? ", " : "") + Exact((*table)[k][s]);
            out += "]";
        }
        out += "}";
    }
    out += "\n  ],\n  \"response\": [";
    for (std::size_t i = 0; i < points.size(); ++i)
        out += (i ? ", [" : "[") + Exact(points[i].f) + ", " + Exact(points[i].m) + "]";
    out += "]\n}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
}

void PrintLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line + '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
}

int Run(const Options& o) {
    const char separator = SystemDecimalSeparator();
    const bool sweep = o.print == "response" || o.print == "json";
    LineList listing, log;
    CommandResult result;
    RunCalculate(o.texts, separator, sweep ? o.scale : ResponseScale::None, listing, log, result);
    if (!result.refused.empty()) {
        for (const std::string& m : result.refused)
            std::cerr << m << '\n';
        return 1;
    }

    if (o.print == "listing") {
        PrintLines(listing.lines);
    } else if (o.print == "log") {
        PrintLines(log.lines);
    } else if (o.print == "json") {
        PrintJson(o, result);
    } else {
        std::string out;
        for (const ResponsePoint& p : result.points)
            out += Exact(p.f) + '\t' + Exact(p.m) + '\n';
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = Parse(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "quelba-design: " << e.what << "\n\n" << kUsage;
        return 2;
    }
    if (options.help) {
        std::cout << kUsage;
        return 0;
    }
    if (options.version) {
        std::cout << "quelba-design " QUELBA_VERSION "\n";
        return 0;
    }
    try {
        return Run(options);
    } catch (const QuelbaError& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
