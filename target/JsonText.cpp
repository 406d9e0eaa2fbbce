/*
 * Renders ordered JSON as text with a fixed layout: each top-level member on its own line indented
 * by two spaces, nested values on a single line, and arrays whose key is in blockKeys spread one
 * element per line. Floats are written in their shortest round-trip form. BiquadsJson and
 * RootsJson build the arrays such text holds.
 */
#include "target/JsonText.h"

#include "target/Numbers.h"

#include <algorithm>
#include <cmath>

namespace {

// Recursion writes every nesting level on one line; keys pass through dump so JSON's quoting and
// escaping apply.
void Inline(const nlohmann::ordered_json& v, std::string& out) {
    switch (v.type()) {
    case nlohmann::ordered_json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : v.items()) {
            if (!first)
                out += ", ";
            first = false;
            out += nlohmann::ordered_json(key).dump();
            out += ": ";
            Inline(item, out);
        }
        out += '}';
        break;
    }
    case nlohmann::ordered_json::value_t::array: {
        out += '[';
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i)
                out += ", ";
            Inline(v[i], out);
        }
        out += ']';
        break;
    }
    case nlohmann::ordered_json::value_t::number_float: {
        const double d = v.get<double>();
        // NaN and infinities have no JSON form, so they are written as null.
        out += std::isfinite(d) ? ShortestText(d) : "null";
        break;
    }
    default:
        out += v.dump();
    }
}

} // namespace

std::string JsonText(const nlohmann::ordered_json& object, std::initializer_list<std::string_view> blockKeys) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : object.items()) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += nlohmann::ordered_json(key).dump();
        out += ": ";
        // A listed key whose value is not an array stays inline.
        const bool block = value.is_array() && std::find(blockKeys.begin(), blockKeys.end(), key) != blockKeys.end();
        if (!block) {
            Inline(value, out);
            continue;
        }
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            out += i ? ",\n    " : "\n    ";
            Inline(value[i], out);
        }
        // An empty block array comes out as "[", newline, "  ]".
        out += "\n  ]";
    }
    out += "\n}\n";
    return out;
}

nlohmann::ordered_json BiquadsJson(const std::vector<Biquad>& qs) {
    auto a = nlohmann::ordered_json::array();
    for (const Biquad& q : qs)
        a.push_back(nlohmann::ordered_json::array({q.b[0], q.b[1], q.b[2], 1.0, q.a[1], q.a[2]}));
    return a;
}

nlohmann::ordered_json RootsJson(const std::vector<SectionRoots>& roots, bool poles) {
    auto a = nlohmann::ordered_json::array();
    for (const SectionRoots& r : roots)
        for (const auto& z : poles ? r.poles : r.zeros)
            a.push_back(nlohmann::ordered_json::array({z.real(), z.imag()}));
    return a;
}
