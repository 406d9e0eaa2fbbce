/*
 * Turns refusal and usage codes into messages in Russian or English, and writes a list of refusals
 * either as plain lines or as one JSON object. Two constant tables map each code to its message
 * templates. CommandRefusal and UsageMessage scan those tables and fill the %n marks through
 * FillArguments, while CoreRefusal takes its id and text from a Message. Every function that
 * writes text takes a MessageLanguage, which ChooseMessageLanguage can derive from --lang and an
 * environment value. No mutable state is shared.
 */
#include "cli/Refusal.h"

#include <nlohmann/json.hpp>

#include <array>

namespace {

// One row of the command table. The id is the stable token that CommandRefusal puts in the refusal
// and that RefusalText writes under "error_codes", so it should not change when the wording
// changes. The two templates carry %1, %2… marks that are filled from the caller's values.
struct CommandEntry {
    CommandMsg code;
    std::string_view id;
    const char* russian;
    const char* english;
};

// The system's reasons (%2 of a file that cannot be read) come from the C library, in English.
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
    CommandEntry{CommandMsg::CannotReadFile, "cannot_read_file", "Не удалось прочитать файл %1: %2",
                 "Cannot read file %1: %2"},
    CommandEntry{CommandMsg::CannotWriteOutput, "cannot_write_output", "Не удалось записать стандартный вывод: %1",
                 "Cannot write standard output: %1"},
    CommandEntry{CommandMsg::DesignFileNoListing, "design_file_no_listing",
                 "--print %1: листинг строится по запросу чётного порядка или по листингу, журнал расчётов — по "
                 "запросу чётного порядка для Баттерворта или Чебышева I; в этом файле проекта такого нет",
                 "--print %1: a listing is made from a request of an even order or from a listing, the design log "
                 "from a request of an even order for butterworth or chebyshev; this design file holds neither"},
    CommandEntry{CommandMsg::ListingNoSections, "listing_no_sections",
                 "%1: в листинге нет ни одной секции: секция — это строка «A:» с коэффициентами числителя и "
                 "строка «B:» с коэффициентами знаменателя",
                 "%1: the listing holds no sections: a section is a line \"A:\" of its numerator's coefficients "
                 "and a line \"B:\" of its denominator's"},
    CommandEntry{CommandMsg::OrderChosen, "order_chosen", "quelba-design: выбран порядок %1",
                 "quelba-design: order %1 chosen"},
    CommandEntry{CommandMsg::EdgeChosen, "edge_chosen", ", граница %1 Гц", ", edge %1 Hz"},
    CommandEntry{CommandMsg::EdgesChosen, "edges_chosen", ", границы %1 Гц и %2 Гц", ", edges %1 Hz and %2 Hz"},
    CommandEntry{CommandMsg::ListingChangeNote, "listing_change_note",
                 "quelba-design: примечание: шесть знаков листинга меняют этот фильтр: прочитанная обратно, его "
                 "АЧХ отходит от расчётной до %1 дБ; остальные формы (sos, c, cmsis-*, json) сохраняют все цифры",
                 "quelba-design: note: the listing's six decimals change this filter: read back, its magnitude "
                 "moves up to %1 dB from the design's; the other forms (sos, c, cmsis-*, json) keep every digit"},
    CommandEntry{CommandMsg::ListingLostNote, "listing_lost_note",
                 "quelba-design: примечание: шесть знаков листинга теряют этот фильтр: прочитанная обратно, его "
                 "АЧХ не конечна; остальные формы (sos, c, cmsis-*, json) сохраняют все цифры",
                 "quelba-design: note: the listing's six decimals lose this filter: read back, its magnitude is not "
                 "finite; the other forms (sos, c, cmsis-*, json) keep every digit"},
    CommandEntry{CommandMsg::DesignUnstable, "design_unstable",
                 "quelba-design: предупреждение: рассчитанный фильтр неустойчив (полюс на единичной окружности "
                 "или вне её)",
                 "quelba-design: warning: the designed filter is unstable (a pole on or outside the unit circle)"},
    CommandEntry{CommandMsg::DesignMarginal, "design_marginal",
                 "quelba-design: предупреждение: полюс рассчитанного фильтра лежит ближе 1e-9 к единичной "
                 "окружности",
                 "quelba-design: warning: a pole of the designed filter lies within 1e-9 of the unit circle"},
};

// A usage row has no id, unlike a command row, because UsageMessage returns only text and never a
// Refusal.
struct UsageEntry {
    UsageMsg code;
    const char* russian;
    const char* english;
};

// Searched in order by UsageMessage. Some templates name fixed choices such as "ru, the default,
// or en", and these have to agree with what ChooseMessageLanguage accepts.
constexpr std::array kUsageMessages{
    UsageEntry{UsageMsg::UnknownOption, "неизвестный параметр «%1»", "unknown option '%1'"},
    UsageEntry{UsageMsg::MissingValue, "у параметра %1 нет значения", "missing value for %1"},
    UsageEntry{UsageMsg::UnknownValue, "неизвестное значение «%1» параметра %2", "unknown value '%1' for %2"},
    UsageEntry{UsageMsg::UnknownFormat, "неизвестное значение «%1» параметра --format (%2)",
               "unknown value '%1' for --format (%2)"},
    UsageEntry{UsageMsg::UnknownLanguageOption, "неизвестное значение «%1» параметра --lang (ru, по умолчанию, или en)",
               "unknown value '%1' for --lang (ru, the default, or en)"},
    UsageEntry{UsageMsg::UnknownLanguageVariable,
               "неизвестный язык «%1» в QUELBA_LANG (команда говорит на ru, по умолчанию, и на en)",
               "unknown language '%1' in QUELBA_LANG (the command speaks ru, the default, and en)"},
    UsageEntry{UsageMsg::BatchAlone, "--batch читает запросы со стандартного ввода; %1 с ним не сочетается",
               "--batch takes its requests from standard input; %1 does not go with it"},
    UsageEntry{UsageMsg::NotWithDesign, "%1 не сочетается с --design: файл проекта содержит весь проект",
               "%1 does not go with --design: the design file holds the whole design"},
    UsageEntry{UsageMsg::CompareWithDesign, "--print %1 сравнивает семейства на маске, а --design задаёт один проект",
               "--print %1 compares the families on a mask; --design gives one design"},
    UsageEntry{UsageMsg::ReportNeedsFormat, "для --print report нужен --format (%1)", "--print report needs --format (%1)"},
    UsageEntry{UsageMsg::FormatNeedsReport, "--format применяется только с --print report",
               "--format goes with --print report"},
    UsageEntry{UsageMsg::NameNeedsC, "--name применяется только с формами c, c-float и cmsis",
               "--name goes with the c, c-float and cmsis forms"},
    UsageEntry{UsageMsg::LogOfListing,
               "для --print log нужен расчёт: у листинга, прочитанного через --listing, нет журнала расчётов",
               "--print log needs a design: a listing read with --listing has no log block"},
    UsageEntry{UsageMsg::ListingAndMask,
               "--listing читает листинг, а параметрам подбора порядка --stop-f1, --stop-f2, --atten нужен расчёт",
               "--listing reads a listing; the order options --stop-f1, --stop-f2, --atten need a design"},
    UsageEntry{UsageMsg::NotWithListing, "%1 не сочетается с --listing", "%1 does not go with --listing"},
    UsageEntry{UsageMsg::RippleTwice, "--ripple и --ripple-db исключают друг друга",
               "--ripple and --ripple-db exclude each other"},
    UsageEntry{UsageMsg::OddOrderListed,
               "--print %1 хранит секции второго и четвёртого порядка и принимает только чётные порядки: порядок %2 "
               "нечётный (остальные формы принимают и нечётные)",
               "--print %1 holds second- and fourth-order sections, so it takes even orders: order %2 is odd (every "
               "other form takes odd orders)"},
    UsageEntry{UsageMsg::NeedsRipple,
               "для --approx %1 нужен --ripple (пульсации в полосе пропускания в процентах) или --ripple-db (в дБ)",
               "--approx %1 needs --ripple (the pass band's ripple in percent) or --ripple-db (in dB)"},
    UsageEntry{UsageMsg::LogFamily,
               "--print log — только для расчётов butterworth и chebyshev: журнал расчётов не знает других семейств",
               "--print log is for butterworth and chebyshev designs: the design log names no other family"},
    UsageEntry{UsageMsg::NotWithCompare, "%1 не сочетается с --print %2: таблица проверяет маской все семейства",
               "%1 does not go with --print %2: the table holds every family to the mask"},
    UsageEntry{UsageMsg::CompareNeedsMask, "для --print %1 нужна маска: %2, --atten и --ripple или --ripple-db",
               "--print %1 needs the mask: %2, --atten and --ripple or --ripple-db"},
    UsageEntry{UsageMsg::OrderAndMask, "--order и параметры маски (--stop-f1, --stop-f2, --atten) исключают друг друга",
               "--order and the mask options (--stop-f1, --stop-f2, --atten) exclude each other"},
    UsageEntry{UsageMsg::StopF2NotBand, "--stop-f2 — только для полосовых и режекторных фильтров",
               "--stop-f2 is for band-pass and band-stop filters only"},
    UsageEntry{UsageMsg::MaskIncomplete, "для подбора порядка по маске нужны %1 и --atten",
               "the order from a mask needs %1 and --atten"},
    UsageEntry{UsageMsg::MaskNeedsRipple,
               "для подбора порядка по маске семейства %1 нужен --ripple или --ripple-db: допустимые потери в полосе "
               "пропускания",
               "the order from a mask of %1 needs --ripple or --ripple-db: the pass band's allowed loss"},
    UsageEntry{UsageMsg::BadName,
               "--name: нужен идентификатор C в нижнем регистре (буквы a-z, цифры и «_», не с цифры и не с «_», не "
               "ключевое слово; макросы получают его в верхнем регистре): «%1»",
               "--name wants a C identifier in lower case (letters a-z, digits and '_', not starting with a digit or "
               "'_', no keyword; the macros are its upper case): '%1'"},
};

} // namespace

// Returns the first table row whose code matches. Any language other than English, Russian
// included, gets the Russian template. The values go to FillArguments unchanged, so a row with
// marks %1 and %2 expects at least two values from the caller.
Refusal CommandRefusal(CommandMsg code, const std::vector<std::string>& values, MessageLanguage language) {
    for (const CommandEntry& e : kCommandMessages)
        if (e.code == code)
            return {std::string(e.id),
                    FillArguments(language == MessageLanguage::English ? e.english : e.russian, values)};
    // Reached only for a code that has no row. The refusal then carries id "unknown" and text "?"
    // instead of failing, so a code missing from the table is visible in the output.
    return {"unknown", "?"};
}

// Refusals from the design core bring their own id and text through Message. Only the language
// choice is applied here.
Refusal CoreRefusal(const Message& message, MessageLanguage language) {
    return {std::string(message.Id()), TextIn(message, language)};
}

// Joins the refusals in the order given, so the first refusal stays first in either form.
std::string RefusalText(const std::vector<Refusal>& refusals, bool json) {
    // Plain form: one line per refusal, each ending in a newline. An empty list gives an empty
    // string.
    if (!json) {
        std::string out;
        for (const Refusal& r : refusals)
            out += r.text + '\n';
        return out;
    }
    // ordered_json keeps keys in insertion order, so "errors" always precedes "error_codes". Both
    // arrays are created before the loop, so an empty list still gives
    // {"errors":[],"error_codes":[]} and never a null member.
    nlohmann::ordered_json object;
    object["errors"] = nlohmann::ordered_json::array();
    object["error_codes"] = nlohmann::ordered_json::array();
    // The two arrays run in parallel: entry i of "errors" and entry i of "error_codes" belong to
    // the same refusal. Two refusals give two texts and two ids at matching positions.
    for (const Refusal& r : refusals) {
        object["errors"].push_back(r.text);
        object["error_codes"].push_back(r.id);
    }
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

// Uses the same lookup as CommandRefusal, with the error's values filling the marks. A code with
// no row gives "?".
std::string UsageMessage(const UsageError& error, MessageLanguage language) {
    for (const UsageEntry& e : kUsageMessages)
        if (e.code == error.code)
            return FillArguments(language == MessageLanguage::English ? e.english : e.russian, error.values);
    return "?";
}

// Returns fixed text with no marks to fill. Its English wording and the command name are kept
// apart from the tables.
std::string TryHelpLine(MessageLanguage language) {
    return language == MessageLanguage::English ? "Try 'quelba-design --help' for more information."
                                                : "По команде «quelba-design --help» можно получить дополнительную "
                                                  "информацию.";
}

// "-" is the name Options uses for standard input, so it is spelled out in the message language.
// Any other name, including an empty one, is returned as given.
std::string InputName(const std::string& file, MessageLanguage language) {
    if (file != "-")
        return file;
    return language == MessageLanguage::English ? "standard input" : "стандартный ввод";
}

// The option takes precedence over the environment value, and Russian is the default. Example:
// --lang fr with an environment value of en sets UnknownLanguageOption and still returns English,
// from the variable. The error is only ever set, never cleared, so a caller's earlier value
// survives when nothing is wrong. A null option means --lang was not given.
MessageLanguage ChooseMessageLanguage(const std::string* option, const char* environment,
                                      std::optional<UsageError>& error) {
    // A null or empty environment string counts as unset, so an empty variable neither chooses a
    // language nor raises an error.
    const std::optional<std::string_view> variable =
        environment != nullptr && *environment != '\0' ? std::optional<std::string_view>(environment) : std::nullopt;
    const auto known = [](std::string_view name) { return name == "en" || name == "ru"; };
    const auto of = [](std::string_view name) { return name == "en" ? MessageLanguage::English : MessageLanguage::Russian; };
    // At most one error is recorded. A bad variable is reported only when no option is given,
    // because with an option present the variable is not consulted for the error.
    if (option != nullptr && !known(*option))
        error = UsageError{UsageMsg::UnknownLanguageOption, {*option}};
    else if (option == nullptr && variable && !known(*variable))
        error = UsageError{UsageMsg::UnknownLanguageVariable, {std::string(*variable)}};
    // The return value is chosen apart from the error checks above, so a bad option still falls
    // through to a valid variable or to the default.
    if (option != nullptr && known(*option))
        return of(*option);
    if (variable && known(*variable))
        return of(*variable);
    // The default matches the usage messages, which call ru the default.
    return MessageLanguage::Russian;
}
