/*
 * Turns nlohmann ordered_json values into the fixed text layout of the json prints, and builds the
 * arrays (sections, biquads, roots) that the writers put into them. JsonText walks the top-level
 * keys and lays block arrays out one element per line; everything else goes through Inline, which
 * recurses over objects and arrays and writes numbers itself. The builders reserve room first,
 * since growing an ordered object copies every member already in it.
 */
#include "exports/JsonText.h"

#include "exports/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// A key or string as JSON writes it. Our own keys and words need no escaping; anything else goes
// through the library's escaping.
void AppendString(const std::string& text, std::string& out) {
    // Plain means printable ASCII 0x20 to 0x7e other than quote and backslash; one control
    // character, UTF-8 byte or quote sends the whole string through the library's escaping.
    const bool plain = std::all_of(text.begin(), text.end(), [](char ch) {
        const auto u = static_cast<unsigned char>(ch);
        return u >= 0x20 && u < 0x7f && ch != '"' && ch != '\\';
    });
    if (!plain) {
        out += nlohmann::ordered_json(text).dump();
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

template <typename Integer>
void AppendInteger(Integer v, std::string& out) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Numbers are written straight into the text: a string per number would cost more than the
// values themselves.
void Inline(const nlohmann::ordered_json& v, std::string& out) {
    using Type = nlohmann::ordered_json::value_t;
    // A double goes through AppendJsonDouble, so 8000.0 is written as 8000 and NaN as null; null
    // and any other type fall to the library's own dump.
    switch (v.type()) {
    case Type::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : v.items()) {
            if (!first)
                out += ", ";
            first = false;
            AppendString(key, out);
            out += ": ";
            Inline(item, out);
        }
        out += '}';
        break;
    }
    case Type::array: {
        out += '[';
        bool first = true;
        for (const auto& item : v.get_ref<const nlohmann::ordered_json::array_t&>()) {
            if (!first)
                out += ", ";
            first = false;
            Inline(item, out);
        }
        out += ']';
        break;
    }
    case Type::number_float: {
        AppendJsonDouble(v.get<double>(), out);
        break;
    }
    case Type::number_integer:
        AppendInteger(v.get<std::int64_t>(), out);
        break;
    case Type::number_unsigned:
        AppendInteger(v.get<std::uint64_t>(), out);
        break;
    case Type::boolean:
        out += v.get<bool>() ? "true" : "false";
        break;
    case Type::string:
        AppendString(v.get_ref<const std::string&>(), out);
        break;
    default:
        out += v.dump();
    }
}

} // namespace

// JSON has no literal for NaN or an infinity, so both print as null.
void AppendJsonDouble(double v, std::string& out) {
    if (std::isfinite(v))
        AppendShortest(v, out);
    else
        out += "null";
}

// A block key applies only to an array value; the same key holding a scalar is written inline. An
// empty object gives "{\n}\n" and an empty block array "[\n  ]".
std::string JsonText(const nlohmann::ordered_json& object, std::initializer_list<std::string_view> blockKeys) {
    std::string out = "{";
    out.reserve(16384);
    bool first = true;
    for (const auto& [key, value] : object.items()) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        AppendString(key, out);
        out += ": ";
        const bool block = value.is_array() && std::find(blockKeys.begin(), blockKeys.end(), key) != blockKeys.end();
        if (!block) {
            Inline(value, out);
            continue;
        }
        out += '[';
        bool firstItem = true;
        for (const auto& item : value.get_ref<const nlohmann::ordered_json::array_t&>()) {
            out += firstItem ? "\n    " : ",\n    ";
            firstItem = false;
            Inline(item, out);
        }
        out += "\n  ]";
    }
    out += "\n}\n";
    return out;
}

nlohmann::ordered_json ObjectWithRoom(std::size_t keys) {
    auto o = nlohmann::ordered_json::object();
    o.get_ref<nlohmann::ordered_json::object_t&>().reserve(keys);
    return o;
}

// Each section's arrays hold highestPower + 1 coefficients read as c.a[power][section]; with
// highestPower 2 that is "a": [a0, a1, a2]. A negative sectionCount reserves nothing and writes no
// section.
nlohmann::ordered_json SectionsJson(const Cascade& c) {
    auto sections = nlohmann::ordered_json::array();
    sections.get_ref<nlohmann::ordered_json::array_t&>().reserve(static_cast<std::size_t>(std::max(c.sectionCount, 0)));
    for (int s = 0; s < c.sectionCount; ++s) {
        auto a = nlohmann::ordered_json::array(), b = nlohmann::ordered_json::array();
        for (int k = 0; k <= c.highestPower; ++k) {
            a.push_back(c.a[k][s]);
            b.push_back(c.b[k][s]);
        }
        // Not an initializer list: its elements are const, so the arrays would be copied.
        auto section = ObjectWithRoom(2);
        section["a"] = std::move(a);
        section["b"] = std::move(b);
        sections.push_back(std::move(section));
    }
    return sections;
}

// The fourth entry is the literal 1.0, never q.a[0].
nlohmann::ordered_json BiquadsJson(const std::vector<Biquad>& qs) {
    auto a = nlohmann::ordered_json::array();
    a.get_ref<nlohmann::ordered_json::array_t&>().reserve(qs.size());
    for (const Biquad& q : qs)
        a.push_back(nlohmann::ordered_json::array({q.b[0], q.b[1], q.b[2], 1.0, q.a[1], q.a[2]}));
    return a;
}

// The flag picks each section's poles or its zeros, kept in section order; the reserve of four per
// section only sizes the first allocation.
nlohmann::ordered_json RootsJson(const std::vector<SectionRoots>& roots, bool poles) {
    auto a = nlohmann::ordered_json::array();
    a.get_ref<nlohmann::ordered_json::array_t&>().reserve(4 * roots.size());
    for (const SectionRoots& r : roots)
        for (const auto& z : poles ? r.poles : r.zeros)
            a.push_back(nlohmann::ordered_json::array({z.real(), z.imag()}));
    return a;
}
