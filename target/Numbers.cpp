/*
 * Formats doubles as the shortest text that reads back to the same value, and as C literals that
 * always hold a point or an exponent, so 2 becomes "2.0".
 */
#include "target/Numbers.h"

#include <charconv>

std::string ShortestText(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

namespace {

std::string WithPoint(std::string s) {
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s;
}

} // namespace

std::string CDoubleLiteral(double v) { return WithPoint(ShortestText(v)); }

std::string CFloatLiteral(double v) {
    char buf[64];
    // Rounding to float first gives the float's shortest text, e.g. 0.1 becomes "0.1f".
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
    return WithPoint(std::string(buf, r.ptr)) + "f";
}
