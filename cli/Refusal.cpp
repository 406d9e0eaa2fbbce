#include "cli/Refusal.h"

#include <nlohmann/json.hpp>

#include <array>

namespace {

struct CommandEntry {
    CommandMsg code;
    std::string_view id;
    const char* russian;
    const char* english;
};

// The files' and the system's messages are English in both languages, as the core's are.
constexpr std::array kCommandMessages{
    CommandEntry{CommandMsg::RippleDbTooBig, "ripple_db_too_big",
                 "--ripple-db %1: пульсации не могут быть больше 40 дБ (99%)",
                 "--ripple-db %1: the ripple cannot exceed 40 dB (99%)"},
    CommandEntry{CommandMsg::RippleDbPositive, "ripple_db_positive",
                 "--ripple-db %1: пульсации должны быть больше 0 дБ",
                 "--ripple-db %1: the ripple must be greater than 0 dB"},
    CommandEntry{CommandMsg::AttenuationOverflow, "attenuation_overflow",
                 "--atten %1: затухание %1 дБ переполняет арифметику расчёта (double); она различает около 300 дБ",
                 "--atten %1: an attenuation of %1 dB overflows the design's arithmetic (double), which resolves "
                 "about 300 dB"},
    CommandEntry{CommandMsg::ListingValue, "listing_value",
                 "%1, строка %2: значение '%3' не читается: числа листинга пишутся цифрами, знаком минус и "
                 "разделителем '%4', без порядка",
                 "%1, line %2: the value '%3' does not read: a listing's numbers are written with digits, a minus "
                 "sign and the separator '%4', without an exponent"},
    CommandEntry{CommandMsg::CannotReadFile, "cannot_read_file", "Cannot read file %1: %2", "Cannot read file %1: %2"},
    CommandEntry{CommandMsg::CannotWriteOutput, "cannot_write_output", "Cannot write standard output: %1",
                 "Cannot write standard output: %1"},
    CommandEntry{CommandMsg::DesignFileNoListing, "design_file_no_listing",
                 "--print %1: листинг строится по запросу чётного порядка или по листингу, журнал расчётов — по "
                 "запросу чётного порядка для Баттерворта или Чебышева I; в этом файле проекта такого нет",
                 "--print %1: a listing is made from a request of an even order or from a listing, the design log "
                 "from a request of an even order for butterworth or chebyshev; this design file holds neither"},
};

} // namespace

Refusal CommandRefusal(CommandMsg code, const std::vector<std::string>& values, MessageLanguage language) {
    for (const CommandEntry& e : kCommandMessages)
        if (e.code == code)
            return {std::string(e.id),
                    FillArguments(language == MessageLanguage::English ? e.english : e.russian, values)};
    return {"unknown", "?"};
}

Refusal CoreRefusal(const Message& message, MessageLanguage language, std::string_view option) {
    std::string text = TextIn(message, language);
    if (!option.empty())
        text = std::string(option) + ": " + text;
    return {std::string(message.Id()), std::move(text)};
}

std::string RefusalText(const std::vector<Refusal>& refusals, bool json) {
    if (!json) {
        std::string out;
        for (const Refusal& r : refusals)
            out += r.text + '\n';
        return out;
    }
    nlohmann::ordered_json object;
    object["errors"] = nlohmann::ordered_json::array();
    object["error_codes"] = nlohmann::ordered_json::array();
    for (const Refusal& r : refusals) {
        object["errors"].push_back(r.text);
        object["error_codes"].push_back(r.id);
    }
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

MessageLanguage ChooseMessageLanguage(const std::string* option, const char* environment, std::string& error) {
    const auto parse = [&](std::string_view name, std::string_view where) {
        if (name == "en")
            return MessageLanguage::English;
        if (name != "ru")
            error = "unknown language '" + std::string(name) + "' in " + std::string(where) +
                    " (the command speaks ru, the default, and en)";
        return MessageLanguage::Russian;
    };
    if (option != nullptr)
        return parse(*option, "--lang");
    if (environment != nullptr && *environment != '\0')
        return parse(environment, "QUELBA_LANG");
    return MessageLanguage::Russian;
}
