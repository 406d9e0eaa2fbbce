#pragma once

#include "analysis/PolesZeros.h"
#include "engine/Cascade.h"
#include "exports/Biquads.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Writes a top-level JSON object in the layout of the design command's json print: one key per
// line indented by two spaces, the arrays named in `blockKeys` with one element per line
// (indented by four), everything else on one line with ", " and ": " between items. Numbers:
// integers as integers, every double in its shortest round-trip form (std::to_chars, always '.'),
// and a NaN or an infinity as null (JSON has no such number). Ends with a line break.
//
// nlohmann::json's own dump cannot give this text: it writes 8000.0 where the command has always
// written 8000, and its pretty-printer puts every array element on a line of its own.
std::string JsonText(const nlohmann::ordered_json& object, std::initializer_list<std::string_view> blockKeys);

// A double as the JSON texts write it: its shortest text, null when it is not finite.
void AppendJsonDouble(double v, std::string& out);

// An empty object with room for `keys` members. The library keeps an ordered object's members in a
// vector whose pairs have a const key, so growing it copies every member written so far, whole
// arrays of numbers included.
nlohmann::ordered_json ObjectWithRoom(std::size_t keys);

// The sections as [{"a": [a0, ...], "b": [b0, ...]}, ...], coefficients in ascending powers.
nlohmann::ordered_json SectionsJson(const Cascade& cascade);

// The biquads as [[b0, b1, b2, 1, a1, a2], ...], the layout of every JSON form.
nlohmann::ordered_json BiquadsJson(const std::vector<Biquad>& biquads);

// Every section's poles (or zeros) in section order as [[re, im], ...].
nlohmann::ordered_json RootsJson(const std::vector<SectionRoots>& roots, bool poles);
