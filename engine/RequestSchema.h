#pragma once

#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "engine/Request.h"

#include <array>
#include <charconv>
#include <optional>
#include <string_view>

// A design request's fields as every front end names them, and their defaults: the design
// command's options and its --help, batch mode's keys, the window's form and the mask window read
// them here. A batch key is the option's name without its "--", '-' written '_'. The checks and
// their messages are FailedChecksOf's (engine/Request.h); the orders they take are below.

enum class RequestField { Type, Approx, Order, Fs, F1, F2, Ripple, RippleDb, Atten, StopF1, StopF2 };

struct RequestFieldInfo {
    RequestField field;
    std::string_view key;         // batch mode's key
    std::string_view option;      // the design command's option
    std::string_view defaultText; // what a request without the field reads; empty: none
};

inline constexpr std::array<RequestFieldInfo, 11> kRequestFields{{
    {RequestField::Type, "type", "--type", kFilterKinds[kLowPass].word},
    {RequestField::Approx, "approx", "--approx", kFamilies[kButterworth].word},
    {RequestField::Order, "order", "--order", "2"},
    {RequestField::Fs, "fs", "--fs", "8000"},
    {RequestField::F1, "f1", "--f1", "500"},
    {RequestField::F2, "f2", "--f2", "1500"},
    {RequestField::Ripple, "ripple", "--ripple", ""},
    {RequestField::RippleDb, "ripple_db", "--ripple-db", ""},
    {RequestField::Atten, "atten", "--atten", ""},
    {RequestField::StopF1, "stop_f1", "--stop-f1", ""},
    {RequestField::StopF2, "stop_f2", "--stop-f2", ""},
}};

// The orders a request may take (OrderRule::Any); the listing and the log take the even ones from
// kMinEvenOrder. The tables hold kMaxSections sections of degree 2 or 4.
inline constexpr int kMinOrder = 1;
inline constexpr int kMinEvenOrder = 2;
inline constexpr int kMaxOrder = 2 * kMaxSections;

constexpr const RequestFieldInfo& FieldInfo(RequestField field) { return kRequestFields[static_cast<std::size_t>(field)]; }

// The field of a batch key or of a design command option; none for any other name.
constexpr std::optional<RequestField> RequestFieldOfKey(std::string_view key) {
    for (const RequestFieldInfo& f : kRequestFields)
        if (f.key == key)
            return f.field;
    return std::nullopt;
}
constexpr std::optional<RequestField> RequestFieldOfOption(std::string_view option) {
    for (const RequestFieldInfo& f : kRequestFields)
        if (f.option == option)
            return f.field;
    return std::nullopt;
}

constexpr std::string_view DefaultText(RequestField field) { return FieldInfo(field).defaultText; }

// The default of a numeric field as a number (0 for a field without one).
inline double DefaultValue(RequestField field) {
    const std::string_view text = DefaultText(field);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The request of a command line or a form with nothing typed: the default type and family, order,
// rate and edges, no ripple.
inline RequestTexts DefaultRequestTexts() {
    const auto text = [](RequestField field) { return std::string(DefaultText(field)); };
    return RequestTexts{FilterKindNamed(DefaultText(RequestField::Type)), FamilyNamed(DefaultText(RequestField::Approx)),
                        text(RequestField::Fs),                           text(RequestField::Order),
                        std::string(),                                    text(RequestField::F1),
                        text(RequestField::F2)};
}

static_assert([] {
    for (std::size_t i = 0; i < kRequestFields.size(); ++i)
        if (static_cast<std::size_t>(kRequestFields[i].field) != i)
            return false;
    return true;
}());
