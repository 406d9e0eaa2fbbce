#include "platform/DecimalSeparator.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

namespace {

struct LanguageAlias {
    std::string_view code;
    std::string_view canonical;
};

struct SeparatorEntry {
    std::string_view key;
    char separator;
};

#include "platform/LocaleSeparators.inc"

constexpr bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsScriptCode(std::string_view tag) {
    return std::binary_search(std::begin(kScriptCodes), std::end(kScriptCodes), tag);
}

std::optional<char> Find(std::string_view key) {
    const auto it = std::lower_bound(std::begin(kSeparators), std::end(kSeparators), key,
                                     [](const SeparatorEntry& e, std::string_view k) { return e.key < k; });
    if (it != std::end(kSeparators) && it->key == key)
        return it->separator;
    return std::nullopt;
}

struct LocaleName {
    std::string language; // lower case; empty when the name has no language Qt would accept
    std::string script;   // as written (Qt matches scripts exactly)
    std::string territory; // upper case
};

// Qt's reading of a locale name: fields separated by '_', '-', '.' or '@'; a language of two or
// three letters or digits first, then a script if the field is one of Qt's script codes, then a
// territory. Reading stops at the first empty or non-alphanumeric field, or after the territory,
// so a codeset (".UTF-8") or modifier ("@latin") after a territory is never looked at.
LocaleName Split(std::string_view name) {
    enum class Next { Language, ScriptOrTerritory, Territory, Done };
    LocaleName result;
    Next next = Next::Language;
    while (!name.empty() && next != Next::Done) {
        const std::string_view tag = name.substr(0, name.find_first_of("_-.@"));
        if (tag.empty() || !std::all_of(tag.begin(), tag.end(), IsAsciiAlnum))
            break;
        name.remove_prefix(tag.size());
        const bool more = !name.empty();
        if (more)
            name.remove_prefix(1);
        switch (next) {
        case Next::Language:
            if (tag.size() != 2 && tag.size() != 3)
                return {};
            std::transform(tag.begin(), tag.end(), std::back_inserter(result.language), Lower);
            next = more ? Next::ScriptOrTerritory : Next::Done;
            break;
        case Next::ScriptOrTerritory:
            if (IsScriptCode(tag)) {
                result.script = tag;
                next = more ? Next::Territory : Next::Done;
                break;
            }
            [[fallthrough]];
        case Next::Territory:
            std::transform(tag.begin(), tag.end(), std::back_inserter(result.territory), Upper);
            next = Next::Done;
            break;
        case Next::Done:
            break;
        }
    }
    return result;
}

} // namespace

char DecimalSeparatorOfLocale(std::string_view localeName) {
    LocaleName name = Split(localeName);
    const auto alias = std::lower_bound(std::begin(kLanguageAliases), std::end(kLanguageAliases), name.language,
                                        [](const LanguageAlias& a, const std::string& k) { return a.code < k; });
    if (alias != std::end(kLanguageAliases) && alias->code == name.language)
        name.language = alias->canonical;

    // Every language Qt knows has an entry; anything else resolves to the C locale.
    const std::optional<char> language = Find(name.language);
    if (!language)
        return '.';
    const std::string withTerritory = name.language + '_' + name.territory;
    const auto byTerritory = [&] {
        return name.territory.empty() ? *language : Find(withTerritory).value_or(*language);
    };
    if (name.script.empty())
        return byTerritory();
    const std::string withScript = name.language + '_' + name.script;
    const std::optional<char> byScript = Find(withScript);
    if (!name.territory.empty())
        if (const auto exact = Find(withScript + '_' + name.territory))
            return *exact;
    return byScript ? *byScript : byTerritory();
}

char SystemDecimalSeparator() {
    // POSIX's order for one category: LC_ALL overrides it, LANG is the default.
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return DecimalSeparatorOfLocale(value);
    }
    return '.';
}
