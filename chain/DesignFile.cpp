#include "chain/DesignFile.h"

#include "engine/FilterKind.h"
#include "engine/Request.h"
#include "engine/Zpk.h"
#include "exports/Numbers.h"
#include "platform/Conversions.h"
#include "platform/Error.h"
#include "platform/FpCheck.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <array>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using json = nlohmann::json;
using Ext = long double;
// The same document with its numbers read in long double: the design's roots, gain and reference
// are long double, written with every digit they have, and read back to the same value.
using JsonExt = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, long double>;

constexpr std::string_view kFormatWord = "quelba-design";
constexpr std::array<std::string_view, 3> kSourceWords{"design", "mask", "listing"};

// How far the file's parts may lie apart and still be one design. Read back, the roots are the
// ones the biquads were formed from, so the biquads formed again are the same bits; a file written
// where long double has another width (or edited by a tool in double) comes within rounding, which
// the response of a high order's narrow band magnifies, so the check asks for 1e-9 of the peak.
constexpr Ext kResponseTolerance = 1e-9L;
constexpr Ext kRootTolerance = 1e-9L;

// ---- writing ----------------------------------------------------------------------------------

void Number(double v, std::string_view key, std::string& out) {
    if (!std::isfinite(v))
        throw QuelbaError(Msg::DesignFileNonFinite, {std::string(key)});
    AppendShortest(v, out);
}

// A long double in the shortest text that reads back to the same long double, with a point.
void NumberExt(Ext v, std::string_view key, std::string& out) {
    if (!std::isfinite(v))
        throw QuelbaError(Msg::DesignFileNonFinite, {std::string(key)});
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

std::string Quoted(std::string_view s) { return json(std::string(s)).dump(); }

void Root(const RootL& r, std::string& out) {
    out += '[';
    NumberExt(r.real(), "design.sections", out);
    out += ", ";
    NumberExt(r.imag(), "design.sections", out);
    out += ']';
}

void Roots(const RootL* roots, int count, std::string& out) {
    out += '[';
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += ", ";
        Root(roots[i], out);
    }
    out += ']';
}

// ---- reading ----------------------------------------------------------------------------------

[[noreturn]] void Fail(Msg code, std::vector<std::string> values) { throw QuelbaError(code, std::move(values)); }

std::string Shown(const json& v) {
    std::string s = v.dump();
    if (s.size() > 60)
        s = s.substr(0, 57) + "...";
    return s;
}

const json& Member(const json& object, const std::string& path, std::string_view key) {
    const std::string where = path.empty() ? std::string(key) : path + "." + std::string(key);
    const auto found = object.find(key);
    if (found == object.end())
        Fail(Msg::DesignFileMissing, {where});
    return *found;
}

std::string Join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

const json& Object(const json& object, const std::string& path, std::string_view key) {
    const json& v = Member(object, path, key);
    if (!v.is_object())
        Fail(Msg::DesignFileWrongType, {Join(path, key), "object"});
    return v;
}

const json& Array(const json& v, const std::string& where) {
    if (!v.is_array())
        Fail(Msg::DesignFileWrongType, {where, "array"});
    return v;
}

// JSON has no infinity or NaN; the program's other JSON forms write a number that is not finite
// as null, so null where a number belongs is read as one.
double NumberValue(const json& v, const std::string& where) {
    if (v.is_null())
        Fail(Msg::DesignFileNonFinite, {where});
    if (!v.is_number())
        Fail(Msg::DesignFileWrongType, {where, "number"});
    const double d = v.get<double>();
    if (!std::isfinite(d))
        Fail(Msg::DesignFileNonFinite, {where});
    return d;
}

double NumberOf(const json& object, const std::string& path, std::string_view key) {
    return NumberValue(Member(object, path, key), Join(path, key));
}

long long IntegerOf(const json& object, const std::string& path, std::string_view key) {
    const json& v = Member(object, path, key);
    if (!v.is_number_integer())
        Fail(Msg::DesignFileWrongType, {Join(path, key), "integer"});
    return v.get<long long>();
}

std::string StringOf(const json& object, const std::string& path, std::string_view key) {
    const json& v = Member(object, path, key);
    if (!v.is_string())
        Fail(Msg::DesignFileWrongType, {Join(path, key), "string"});
    return v.get<std::string>();
}

template <std::size_t N>
int WordOf(const json& object, const std::string& path, std::string_view key, const std::array<std::string_view, N>& words) {
    const std::string word = StringOf(object, path, key);
    for (std::size_t i = 0; i < N; ++i)
        if (words[i] == word)
            return static_cast<int>(i);
    Fail(Msg::DesignFileBadValue, {Join(path, key), Shown(json(word))});
}

// Line and column (from 1) of a byte offset, for the parser's error.
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

json Parse(std::string_view text) {
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::out_of_range& e) {
        // The parser refuses a number beyond the range of a double ("number overflow parsing '1e400'").
        const std::string what = e.what();
        const std::size_t overflow = what.find("parsing '");
        if (overflow == std::string::npos)
            Fail(Msg::DesignFileNonFinite, {"?"});
        const std::size_t start = overflow + 9;
        const std::size_t end = what.find('\'', start);
        Fail(Msg::DesignFileNonFinite, {what.substr(start, end == std::string::npos ? std::string::npos : end - start)});
    } catch (const json::parse_error& e) {
        // e.byte is one past the character that failed to read.
        const auto [line, column] = LineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0);
        Fail(Msg::DesignFileNotJson, {IntToStr(static_cast<long long>(line)), IntToStr(static_cast<long long>(column))});
    }
}

DesignRequest ReadRequestPart(const json& top) {
    const json& r = Object(top, "", "request");
    const std::string path = "request";
    DesignRequest q;
    q.filterType = WordOf(r, path, "type", kFilterKindWords);
    q.approx = WordOf(r, path, "approx", kApproximationWords);
    const long long order = IntegerOf(r, path, "order");
    if (order < 1 || order > 40)
        Fail(Msg::DesignFileBadValue, {"request.order", IntToStr(order)});
    q.order = static_cast<int>(order);
    q.fs = NumberOf(r, path, "fs");
    q.f1 = NumberOf(r, path, "f1");
    q.f2 = NumberOf(r, path, "f2");
    q.ripple = NumberOf(r, path, "ripple");
    q.attenuationDb = NumberOf(r, path, "atten");
    return q;
}

MaskRequest ReadMaskPart(const json& top, const DesignRequest& request) {
    const json& m = Object(top, "", "mask");
    const std::string path = "mask";
    MaskRequest mask;
    mask.filterType = request.filterType;
    mask.approx = request.approx;
    mask.fs = request.fs;
    mask.f1 = NumberOf(m, path, "pass_f1");
    mask.f2 = NumberOf(m, path, "pass_f2");
    mask.stop1 = NumberOf(m, path, "stop_f1");
    mask.stop2 = NumberOf(m, path, "stop_f2");
    mask.ripple = NumberOf(m, path, "ripple");
    mask.attenuationDb = NumberOf(m, path, "atten");
    return mask;
}

// The long double of a value already checked, in the long double document, as a number.
Ext ExtValue(const JsonExt& v) { return v.get<Ext>(); }

RootL RootValue(const json& v, const JsonExt& ext, const std::string& where) {
    if (!v.is_array() || v.size() != 2)
        Fail(Msg::DesignFileWrongType, {where, "array [re, im]"});
    NumberValue(v[0], where);
    NumberValue(v[1], where);
    return {ExtValue(ext[0]), ExtValue(ext[1])};
}

Zpk ReadDesignPart(const json& top, const JsonExt& topExt, double fs) {
    const json& d = Object(top, "", "design");
    const JsonExt& dExt = topExt["design"];
    Zpk zpk;
    zpk.fs = fs;
    NumberOf(d, "design", "gain");
    NumberOf(d, "design", "reference_omega");
    zpk.gain = ExtValue(dExt["gain"]);
    zpk.referenceOmega = ExtValue(dExt["reference_omega"]);
    if (d.contains("band_pairs")) {
        if (!d["band_pairs"].is_boolean())
            Fail(Msg::DesignFileWrongType, {"design.band_pairs", "boolean"});
        zpk.bandPairs = d["band_pairs"].get<bool>();
    }
    const json& sections = Array(Member(d, "design", "sections"), "design.sections");
    if (sections.size() > static_cast<std::size_t>(kMaxCascadeSections))
        Fail(Msg::DesignFileTooManySections, {IntToStr(static_cast<long long>(sections.size())), IntToStr(kMaxCascadeSections)});
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const std::string path = "design.sections[" + std::to_string(s) + "]";
        if (!sections[s].is_object())
            Fail(Msg::DesignFileWrongType, {path, "object"});
        const json& zeros = Array(Member(sections[s], path, "zeros"), path + ".zeros");
        const json& poles = Array(Member(sections[s], path, "poles"), path + ".poles");
        if (poles.empty() || poles.size() > 2)
            Fail(Msg::DesignFileRowLength, {path + ".poles", IntToStr(static_cast<long long>(poles.size())), "2"});
        if (zeros.size() != poles.size())
            Fail(Msg::DesignFileRowLength,
                 {path + ".zeros", IntToStr(static_cast<long long>(zeros.size())), IntToStr(static_cast<long long>(poles.size()))});
        ZpkSection section;
        section.order = static_cast<int>(poles.size());
        for (int i = 0; i < section.order; ++i) {
            const std::size_t n = static_cast<std::size_t>(i);
            section.zeros[i] = RootValue(zeros[n], dExt["sections"][s]["zeros"][n], path + ".zeros");
            section.poles[i] = RootValue(poles[n], dExt["sections"][s]["poles"][n], path + ".poles");
        }
        zpk.sections.push_back(section);
    }
    return zpk;
}

// e^{-ik omega} for the powers k of a section, shared by every section and both cascades.
struct Powers {
    Ext re[kMaxCoefs];
    Ext im[kMaxCoefs];
};

Powers PowersAt(Ext omega) {
    Powers p;
    for (int k = 0; k < kMaxCoefs; ++k) {
        p.re[k] = std::cos(k * omega);
        p.im[k] = -std::sin(k * omega);
    }
    return p;
}

// The response of sections 0..sectionCount-1 at the frequency of `p`, in long double: the
// numerators' and the denominators' products in real arithmetic, divided once (long double's range
// holds forty sections' products near their poles and zeros).
std::complex<Ext> CascadeResponseAt(const Cascade& c, const Powers& p) {
    Ext nr = 1, ni = 0, dr = 1, di = 0;
    for (int s = 0; s < c.sectionCount; ++s) {
        Ext ar = 0, ai = 0, br = 0, bi = 0;
        for (int k = 0; k <= c.highestPower; ++k) {
            ar += c.a[k][s] * p.re[k];
            ai += c.a[k][s] * p.im[k];
            br += c.b[k][s] * p.re[k];
            bi += c.b[k][s] * p.im[k];
        }
        const Ext n = nr * ar - ni * ai;
        ni = nr * ai + ni * ar;
        nr = n;
        const Ext d = dr * br - di * bi;
        di = dr * bi + di * br;
        dr = d;
    }
    return std::complex<Ext>(nr, ni) / std::complex<Ext>(dr, di);
}

// The largest difference of the two cascades' responses relative to the first's peak, on a
// uniform grid of the band and at every pole's angle, where a narrow peak would fall between the
// grid's points.
Ext ResponseDifference(const Cascade& file, const Cascade& formed, const Zpk& zpk) {
    std::vector<Ext> grid;
    constexpr int kPoints = 1024;
    for (int i = 0; i <= kPoints; ++i)
        grid.push_back(std::numbers::pi_v<Ext> * i / kPoints);
    for (const ZpkSection& s : zpk.sections)
        for (int i = 0; i < s.order; ++i)
            grid.push_back(std::abs(std::arg(s.poles[i])));
    Ext peak = 0, difference = 0;
    for (Ext omega : grid) {
        const Powers powers = PowersAt(omega);
        const std::complex<Ext> a = CascadeResponseAt(file, powers), b = CascadeResponseAt(formed, powers);
        const bool finiteA = std::isfinite(a.real()) && std::isfinite(a.imag());
        const bool finiteB = std::isfinite(b.real()) && std::isfinite(b.imag());
        if (finiteA != finiteB)
            return 1;
        if (!finiteA)
            continue;
        peak = std::max(peak, std::abs(a));
        difference = std::max(difference, std::abs(a - b));
    }
    if (peak == 0)
        return difference == 0 ? 0 : 1;
    return difference / peak;
}

bool Near(const RootL& a, const RootL& b) {
    return std::abs(a - b) <= kRootTolerance * std::max(Ext(1), std::abs(a));
}

// The request's own design against the file's roots, gain and reference.
void CheckRequestDesign(const DesignRequest& request, const Zpk& file, int family, double fs) {
    if (family != request.approx)
        Fail(Msg::DesignFileRequestDisagree, {"family"});
    if (fs != request.fs)
        Fail(Msg::DesignFileRequestDisagree, {"fs"});
    const std::vector<Message> failed = FailedChecksOf(request, OrderRule::Any);
    if (!failed.empty())
        throw QuelbaError(failed.front());
    const Zpk designed = DesignZpk(request);
    if (designed.sections.size() != file.sections.size())
        Fail(Msg::DesignFileRequestDisagree, {"design.sections"});
    for (std::size_t s = 0; s < designed.sections.size(); ++s) {
        const ZpkSection& d = designed.sections[s];
        const ZpkSection& f = file.sections[s];
        const std::string path = "design.sections[" + std::to_string(s) + "]";
        if (d.order != f.order)
            Fail(Msg::DesignFileRequestDisagree, {path});
        for (int i = 0; i < d.order; ++i) {
            if (!Near(d.zeros[i], f.zeros[i]))
                Fail(Msg::DesignFileRequestDisagree, {path + ".zeros"});
            if (!Near(d.poles[i], f.poles[i]))
                Fail(Msg::DesignFileRequestDisagree, {path + ".poles"});
        }
    }
    if (std::abs(designed.gain - file.gain) > kRootTolerance * std::abs(designed.gain))
        Fail(Msg::DesignFileRequestDisagree, {"design.gain"});
    if (std::abs(designed.referenceOmega - file.referenceOmega) > kRootTolerance)
        Fail(Msg::DesignFileRequestDisagree, {"design.reference_omega"});
}

} // namespace

std::string_view DesignSourceWord(DesignSource source) { return kSourceWords[static_cast<std::size_t>(source)]; }

std::string DesignFileText(const DesignFile& file) {
    const Cascade& c = file.cascade;
    const bool listing = file.source == DesignSource::Listing;
    std::string out = "{\n";
    out += "  \"format\": " + Quoted(kFormatWord) + ",\n";
    out += "  \"version\": " + std::to_string(kDesignFileVersion) + ",\n";
    out += "  \"program\": " + Quoted(file.program) + ",\n";
    out += "  \"source\": " + Quoted(DesignSourceWord(file.source)) + ",\n";
    // Nothing is written that the reader would refuse for its shape.
    const int limit = listing ? kMaxSections : kMaxCascadeSections;
    if (c.sectionCount < 0 || c.sectionCount > limit)
        throw QuelbaError(Msg::DesignFileTooManySections, {IntToStr(c.sectionCount), IntToStr(limit)});
    if (c.highestPower != 2 && !(listing && c.highestPower == 4))
        throw QuelbaError(Msg::DesignFileBadValue, {"section_degree", IntToStr(c.highestPower)});
    if (!listing) {
        if (!file.request || !c.zpk)
            throw QuelbaError(Msg::DesignFileMissing, {file.request ? "design" : "request"});
        const DesignRequest& r = *file.request;
        out += "  \"family\": " + Quoted(kApproximationWords.at(static_cast<std::size_t>(r.approx))) + ",\n";
        out += "  \"request\": {\"type\": " + Quoted(kFilterKindWords.at(static_cast<std::size_t>(r.filterType))) +
               ", \"approx\": " + Quoted(kApproximationWords.at(static_cast<std::size_t>(r.approx))) +
               ", \"order\": " + std::to_string(r.order) + ", \"fs\": ";
        Number(r.fs, "request.fs", out);
        out += ", \"f1\": ";
        Number(r.f1, "request.f1", out);
        out += ", \"f2\": ";
        Number(r.f2, "request.f2", out);
        out += ", \"ripple\": ";
        Number(r.ripple, "request.ripple", out);
        out += ", \"atten\": ";
        Number(r.attenuationDb, "request.atten", out);
        out += "},\n";
        if (file.source == DesignSource::Mask) {
            if (!file.mask)
                throw QuelbaError(Msg::DesignFileMissing, {"mask"});
            const MaskRequest& m = *file.mask;
            out += "  \"mask\": {\"pass_f1\": ";
            Number(m.f1, "mask.pass_f1", out);
            out += ", \"pass_f2\": ";
            Number(m.f2, "mask.pass_f2", out);
            out += ", \"stop_f1\": ";
            Number(m.stop1, "mask.stop_f1", out);
            out += ", \"stop_f2\": ";
            Number(m.stop2, "mask.stop_f2", out);
            out += ", \"ripple\": ";
            Number(m.ripple, "mask.ripple", out);
            out += ", \"atten\": ";
            Number(m.attenuationDb, "mask.atten", out);
            out += "},\n";
        }
    }
    out += "  \"fs\": ";
    Number(c.fs, "fs", out);
    out += ",\n";
    if (!listing) {
        const Zpk& z = *c.zpk;
        out += "  \"design\": {\n    \"gain\": ";
        NumberExt(z.gain, "design.gain", out);
        out += ",\n    \"reference_omega\": ";
        NumberExt(z.referenceOmega, "design.reference_omega", out);
        // A band design's sections come in the pairs one prototype pole pair makes, which share a
        // numerator scale: the biquads formed again from the roots need to know.
        out += ",\n    \"band_pairs\": ";
        out += z.bandPairs ? "true" : "false";
        out += ",\n    \"sections\": [";
        for (std::size_t s = 0; s < z.sections.size(); ++s) {
            const ZpkSection& section = z.sections[s];
            out += s == 0 ? "\n" : ",\n";
            out += "      {\"zeros\": ";
            Roots(section.zeros, section.order, out);
            out += ", \"poles\": ";
            Roots(section.poles, section.order, out);
            out += '}';
        }
        out += z.sections.empty() ? "]\n  },\n" : "\n    ]\n  },\n";
    }
    out += "  \"section_degree\": " + std::to_string(c.highestPower) + ",\n";
    out += "  \"sos\": [";
    for (int s = 0; s < c.sectionCount; ++s) {
        out += s == 0 ? "\n    [" : ",\n    [";
        for (int k = 0; k <= c.highestPower; ++k) {
            Number(c.a[k][s], "sos", out);
            out += ", ";
        }
        for (int k = 0; k <= c.highestPower; ++k) {
            Number(c.b[k][s], "sos", out);
            out += k < c.highestPower ? ", " : "]";
        }
    }
    out += c.sectionCount == 0 ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

DesignFile ReadDesignFile(std::string_view text) {
    const json top = Parse(text);
    if (!top.is_object()) 
        Fail(Msg::DesignFileNotDesign, {});
    const auto format = top.find("format");
    if (format == top.end() || !format->is_string() || format->get<std::string>() != kFormatWord)
        Fail(Msg::DesignFileNotDesign, {});
    const long long version = IntegerOf(top, "", "version");
    if (version > kDesignFileVersion)
        Fail(Msg::DesignFileLaterVersion, {IntToStr(version), IntToStr(kDesignFileVersion)});
    if (version < 1)
        Fail(Msg::DesignFileBadValue, {"version", IntToStr(version)});

    DesignFile file;
    file.program = StringOf(top, "", "program");
    file.source = static_cast<DesignSource>(WordOf(top, "", "source", kSourceWords));
    const bool listing = file.source == DesignSource::Listing;
    const double fs = NumberOf(top, "", "fs");
    if (fs <= 0)
        Fail(Msg::DesignFileBadValue, {"fs", ShortestText(fs)});

    const long long degree = IntegerOf(top, "", "section_degree");
    if (degree != 2 && !(listing && degree == 4))
        Fail(Msg::DesignFileBadValue, {"section_degree", IntToStr(degree)});
    const json& rows = Array(Member(top, "", "sos"), "sos");
    // No biquad is no filter: its listing would be empty and its response a flat 1, each taken
    // for an answer.
    if (rows.empty())
        Fail(Msg::DesignFileBadValue, {"sos", "[]"});
    // A listing's sections go into the section tables for its sweep; a design's into a cascade.
    const int limit = listing ? kMaxSections : kMaxCascadeSections;
    if (rows.size() > static_cast<std::size_t>(limit))
        Fail(Msg::DesignFileTooManySections, {IntToStr(static_cast<long long>(rows.size())), IntToStr(limit)});
    Cascade& c = file.cascade;
    c.highestPower = static_cast<int>(degree);
    c.sectionCount = static_cast<int>(rows.size());
    c.fs = fs;
    const std::size_t width = 2 * (static_cast<std::size_t>(degree) + 1);
    for (std::size_t s = 0; s < rows.size(); ++s) {
        const std::string where = "sos[" + std::to_string(s) + "]";
        const json& row = Array(rows[s], where);
        if (row.size() != width)
            Fail(Msg::DesignFileRowLength,
                 {where, IntToStr(static_cast<long long>(row.size())), IntToStr(static_cast<long long>(width))});
        for (std::size_t k = 0; k <= static_cast<std::size_t>(degree); ++k) {
            c.a[k][s] = NumberValue(row[k], where);
            c.b[k][s] = NumberValue(row[k + static_cast<std::size_t>(degree) + 1], where);
        }
    }
    if (listing)
        return file;

    file.request = ReadRequestPart(top);
    const int family = WordOf(top, "", "family", kApproximationWords);
    if (file.source == DesignSource::Mask)
        file.mask = ReadMaskPart(top, *file.request);
    // The text is JSON (it parsed above), so it parses again, now with long double numbers.
    const JsonExt topExt = JsonExt::parse(text.begin(), text.end());
    Zpk zpk = ReadDesignPart(top, topExt, fs);

    // The sections formed again from the roots must be the file's sections.
    Cascade formed;
    try {
        formed = ZpkCascade(zpk);
    } catch (const QuelbaError&) {
        Fail(Msg::DesignFileSectionsDisagree, {"inf"});
    }
    const Ext difference = ResponseDifference(c, formed, zpk);
    if (!(difference <= kResponseTolerance))
        Fail(Msg::DesignFileSectionsDisagree, {ShortestText(static_cast<double>(difference))});
    CheckRequestDesign(*file.request, zpk, family, fs);
    c.zpk = std::make_shared<const Zpk>(std::move(zpk));
    // The checks' arithmetic may overflow on a file that is then refused, or divide by zero at a
    // pole on the circle; what it leaves in the status flags is no fault of the steps that follow.
    ClearFpFaults();
    return file;
}
