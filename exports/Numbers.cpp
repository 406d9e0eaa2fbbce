/*
 * Writes doubles as shortest round-trip text through std::to_chars; the C literal helpers add ".0"
 * to text that looks like an integer, and the float one rounds to float first and appends f.
 */
#include "exports/Numbers.h"

#include <charconv>

void AppendShortest(double v, std::string& out) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

std::string ShortestText(double v) {
    std::string s;
    AppendShortest(v, s);
    return s;
}

namespace {

std::string WithPoint(std::string s) {
    // For example, "3" becomes "3.0", while "1e-05" already reads as floating point.
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s;
}

} // namespace

std::string CDoubleLiteral(double v) { return WithPoint(ShortestText(v)); }

std::string CFloatLiteral(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
    return WithPoint(std::string(buf, r.ptr)) + "f";
}
