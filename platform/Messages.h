#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Every message the core can give a user, one entry each: a code, the identifier that scripts and
// the batch mode's answers carry, and the text in the language the message is written in (the
// Russian of the program's own checks, the English of the platform's conversions and faults), with
// %1, %2, ... where the message carries a value. The core throws a code with its values; the
// command prints the text, the window shows the text's translation, looked up by code.
//
// lupdate reads the texts from this header through QUELBA_MESSAGE, an alias it is given for
// QT_TRANSLATE_NOOP (ui/CMakeLists.txt), so the English catalogue has an entry for each; the core
// itself needs nothing of Qt.
#define QUELBA_MESSAGE(context, text) text

enum class Msg : int {
    // The platform's floating-point faults and range check.
    FpDivisionByZero,
    FpInvalidOperation,
    FpOverflow,
    RangeCheck,
    // Conversions and files.
    NotAFloat,
    NotAnInteger,
    NotWindows1251,
    StreamWriteError,
    CannotCreateFile,
    CannotCreateFileBecause,
    CannotWriteFileBecause,
    CannotOpenFile,
    FieldNotAFloat,
    FieldNotAnInteger,
    // The request's checks.
    AboveNyquist,
    EdgeOrder,
    RippleTooBig,
    OrderRange,
    FrequencyPositive,
    RipplePositive,
    StopAttenuationPositive,
    AttenuationAboveRipple,
    EllipticTooSharp,
    RatePositive,
    // A mask.
    StopEdgeOutside,
    StopEdgeInside,
    AttenuationPositive,
    MaskUnreachable,
    // A listing.
    ListingTooManySections,
    ListingTooManyValues,
    ListingRowTooWide,
    ListingValueNotANumber,
    // The analysis and the exports.
    SectionLeadZero,
    ShiftTooLarge,
    NoSections,
    BadFilterName,
    OrderRangeAny,
    OddOrderListing,
    MaskUnreachablePass,
    MaskUnrepresentable,
    GraphBeforeDesign,
    // A design file.
    DesignFileNotJson,
    DesignFileNotDesign,
    DesignFileLaterVersion,
    DesignFileMissing,
    DesignFileWrongType,
    DesignFileBadValue,
    DesignFileRowLength,
    DesignFileNonFinite,
    DesignFileTooManySections,
    DesignFileSectionsDisagree,
    DesignFileRequestDisagree,
};

struct MessageEntry {
    Msg code;
    std::string_view id;
    const char* text;
    int arguments; // how many of %1, %2, ... the text carries
};

// The catalogue, in Msg order ("Messages" is the context of its texts in the English catalogue).
inline constexpr std::array kMessageCatalogue{
    MessageEntry{Msg::FpDivisionByZero, "fp_division_by_zero", QUELBA_MESSAGE("Messages", "Floating point division by zero"), 0},
    MessageEntry{Msg::FpInvalidOperation, "fp_invalid_operation", QUELBA_MESSAGE("Messages", "Invalid floating point operation"), 0},
    MessageEntry{Msg::FpOverflow, "fp_overflow", QUELBA_MESSAGE("Messages", "Floating point overflow"), 0},
    MessageEntry{Msg::RangeCheck, "range_check", QUELBA_MESSAGE("Messages", "Range check error"), 0},
    MessageEntry{Msg::NotAFloat, "not_a_float", QUELBA_MESSAGE("Messages", "'%1' is not a valid floating point value"), 1},
    MessageEntry{Msg::NotAnInteger, "not_an_integer", QUELBA_MESSAGE("Messages", "'%1' is not a valid integer value"), 1},
    MessageEntry{Msg::NotWindows1251, "not_windows_1251", QUELBA_MESSAGE("Messages", "Cannot convert text to Windows-1251"), 0},
    MessageEntry{Msg::StreamWriteError, "stream_write_error", QUELBA_MESSAGE("Messages", "Stream write error"), 0},
    MessageEntry{Msg::CannotCreateFile, "cannot_create_file", QUELBA_MESSAGE("Messages", "Cannot create file %1"), 1},
    MessageEntry{Msg::CannotCreateFileBecause, "cannot_create_file_because",
                 QUELBA_MESSAGE("Messages", "Cannot create file %1: %2"), 2},
    MessageEntry{Msg::CannotWriteFileBecause, "cannot_write_file_because",
                 QUELBA_MESSAGE("Messages", "Cannot write file %1: %2"), 2},
    MessageEntry{Msg::CannotOpenFile, "cannot_open_file", QUELBA_MESSAGE("Messages", "Cannot open file %1"), 1},
    // A field of a form named by its caption (%1), and what it holds (%2).
    MessageEntry{Msg::FieldNotAFloat, "field_not_a_float", QUELBA_MESSAGE("Messages", "%1: «%2» — не число"), 2},
    MessageEntry{Msg::FieldNotAnInteger, "field_not_an_integer", QUELBA_MESSAGE("Messages", "%1: «%2» — не целое число"), 2},
    MessageEntry{Msg::AboveNyquist, "above_nyquist",
                 QUELBA_MESSAGE("Messages", "Частоты не могут быть больше половины частоты дискретизации"), 0},
    MessageEntry{Msg::EdgeOrder, "edge_order", QUELBA_MESSAGE("Messages", "Нижняя частота не может быть больше верхней"), 0},
    MessageEntry{Msg::RippleTooBig, "ripple_too_big", QUELBA_MESSAGE("Messages", "Пульсации не могут быть больше 99%"), 0},
    MessageEntry{Msg::OrderRange, "order_range",
                 QUELBA_MESSAGE("Messages", "Порядок фильтра должен быть чётным числом от 2 до 40"), 0},
    MessageEntry{Msg::FrequencyPositive, "frequency_positive", QUELBA_MESSAGE("Messages", "Частоты должны быть больше нуля"), 0},
    MessageEntry{Msg::RipplePositive, "ripple_positive", QUELBA_MESSAGE("Messages", "Пульсации должны быть больше 0%"), 0},
    MessageEntry{Msg::StopAttenuationPositive, "stop_attenuation_positive",
                 QUELBA_MESSAGE("Messages", "Затухание в полосе задерживания должно быть больше 0 дБ"), 0},
    MessageEntry{Msg::AttenuationAboveRipple, "attenuation_above_ripple",
                 QUELBA_MESSAGE("Messages", "Затухание в полосе задерживания должно быть больше пульсаций в полосе пропускания"), 0},
    MessageEntry{Msg::EllipticTooSharp, "elliptic_too_sharp",
                 QUELBA_MESSAGE("Messages", "Переходная полоса эллиптического фильтра этого порядка уже точности вычислений: уменьшите порядок"),
                 0},
    MessageEntry{Msg::RatePositive, "rate_positive",
                 QUELBA_MESSAGE("Messages", "Частота дискретизации должна быть больше нуля"), 0},
    MessageEntry{Msg::StopEdgeOutside, "stop_edge_outside",
                 QUELBA_MESSAGE("Messages", "Границы полосы задерживания должны лежать вне полосы пропускания"), 0},
    MessageEntry{Msg::StopEdgeInside, "stop_edge_inside",
                 QUELBA_MESSAGE("Messages", "Границы полосы задерживания должны лежать внутри полосы заграждения"), 0},
    MessageEntry{Msg::AttenuationPositive, "attenuation_positive", QUELBA_MESSAGE("Messages", "Затухание должно быть больше 0 дБ"), 0},
    MessageEntry{Msg::MaskUnreachable, "mask_unreachable",
                 QUELBA_MESSAGE("Messages", "Порядок 40 не обеспечивает затухание %1 дБ на границах полосы задерживания"), 1},
    MessageEntry{Msg::ListingTooManySections, "listing_too_many_sections",
                 QUELBA_MESSAGE("Messages", "В листинге больше 20 секций"), 0},
    MessageEntry{Msg::ListingTooManyValues, "listing_too_many_values",
                 QUELBA_MESSAGE("Messages", "Строка %1: больше пяти коэффициентов"), 1},
    MessageEntry{Msg::ListingRowTooWide, "listing_row_too_wide",
                 QUELBA_MESSAGE("Messages", "line %1 holds %2 coefficients, but a --type %3 section takes %4; without --type "
                                            "the listing's own lines give the section degree"),
                 4},
    // A listing's value that does not read: its line and column, counted from 1, and its text.
    MessageEntry{Msg::ListingValueNotANumber, "listing_value_not_a_number",
                 QUELBA_MESSAGE("Messages", "Строка %1, столбец %2: «%3» — не число"), 3},
    MessageEntry{Msg::SectionLeadZero, "section_lead_zero",
                 QUELBA_MESSAGE("Messages", "Секция %1: коэффициент B0 равен нулю, секция нереализуема"), 1},
    MessageEntry{Msg::ShiftTooLarge, "shift_too_large",
                 QUELBA_MESSAGE("Messages", "%1: коэффициенты биквадов не помещаются в формат ни при каком допустимом сдвиге postShift"),
                 1},
    MessageEntry{Msg::NoSections, "no_sections", QUELBA_MESSAGE("Messages", "Нет ни одной секции: экспортировать нечего"), 0},
    MessageEntry{Msg::BadFilterName, "bad_filter_name",
                 QUELBA_MESSAGE("Messages", "Имя фильтра должно быть идентификатором C: латинские буквы, цифры и знак _, не с цифры и не с _"),
                 0},
    MessageEntry{Msg::OrderRangeAny, "order_range_any",
                 QUELBA_MESSAGE("Messages", "Порядок фильтра должен быть целым числом от 1 до 40"), 0},
    MessageEntry{Msg::OddOrderListing, "odd_order_listing",
                 QUELBA_MESSAGE("Messages", "Листинг и журнал расчётов хранят секции второго и четвёртого порядка: порядок %1 нечётный, "
                                            "выберите чётный порядок или другую форму вывода"),
                 1},
    MessageEntry{Msg::MaskUnreachablePass, "mask_unreachable_pass",
                 QUELBA_MESSAGE("Messages", "Порядок 40 не удерживает потери в полосе пропускания в пределах %1 дБ"), 1},
    MessageEntry{Msg::MaskUnrepresentable, "mask_unrepresentable",
                 QUELBA_MESSAGE("Messages", "Маску нельзя выдержать в арифметике двойной точности: ни один порядок от 1 до 40 не даёт "
                                            "устойчивого фильтра с конечными значениями"),
                 0},
    MessageEntry{Msg::GraphBeforeDesign, "graph_before_design",
                 QUELBA_MESSAGE("Messages", "Сначала выполните расчёт: листингу нужна его частота дискретизации"), 0},
    MessageEntry{Msg::DesignFileNotJson, "design_file_not_json",
                 QUELBA_MESSAGE("Messages", "Файл проекта не является текстом JSON: ошибка в строке %1, столбце %2"), 2},
    MessageEntry{Msg::DesignFileNotDesign, "design_file_not_design",
                 QUELBA_MESSAGE("Messages", "Это не файл проекта Quelba: в нём нет \"format\": \"quelba-design\""), 0},
    MessageEntry{Msg::DesignFileLaterVersion, "design_file_later_version",
                 QUELBA_MESSAGE("Messages", "Файл проекта версии %1 записан более новой версией программы; эта читает версии до %2"), 2},
    MessageEntry{Msg::DesignFileMissing, "design_file_missing",
                 QUELBA_MESSAGE("Messages", "В файле проекта нет значения «%1»"), 1},
    MessageEntry{Msg::DesignFileWrongType, "design_file_wrong_type",
                 QUELBA_MESSAGE("Messages", "В файле проекта значение «%1» должно иметь тип JSON %2"), 2},
    MessageEntry{Msg::DesignFileBadValue, "design_file_bad_value",
                 QUELBA_MESSAGE("Messages", "В файле проекта недопустимое значение «%1»: %2"), 2},
    MessageEntry{Msg::DesignFileRowLength, "design_file_row_length",
                 QUELBA_MESSAGE("Messages", "Значение «%1» в файле проекта содержит %2 элементов вместо %3"), 3},
    MessageEntry{Msg::DesignFileNonFinite, "design_file_non_finite",
                 QUELBA_MESSAGE("Messages", "В файле проекта значение «%1» не является конечным числом"), 1},
    MessageEntry{Msg::DesignFileTooManySections, "design_file_too_many_sections",
                 QUELBA_MESSAGE("Messages", "В файле проекта %1 секций, а программа принимает не больше %2"), 2},
    MessageEntry{Msg::DesignFileSectionsDisagree, "design_file_sections_disagree",
                 QUELBA_MESSAGE("Messages", "Файл проекта противоречив: его биквады расходятся с его нулями, полюсами и усилением (относительная разница %1)"), 1},
    MessageEntry{Msg::DesignFileRequestDisagree, "design_file_request_disagree",
                 QUELBA_MESSAGE("Messages", "Файл проекта противоречив: «%1» не совпадает с тем, что даёт его запрос"), 1},
};

const MessageEntry& EntryOf(Msg code);

// The text with %1, %2, ... replaced by `arguments` in turn (each value once, as it stands: a value
// that itself contains "%2" is not read again).
std::string FillArguments(std::string_view pattern, const std::vector<std::string>& arguments);

// One message as the core gives it: a code and its values.
struct Message {
    Message(Msg messageCode, std::vector<std::string> values = {}) : code(messageCode), arguments(std::move(values)) {}

    Msg code;
    std::vector<std::string> arguments;

    std::string Text() const { return FillArguments(EntryOf(code).text, arguments); }
    std::string_view Id() const { return EntryOf(code).id; }
    bool operator==(const Message&) const = default;
};

inline std::string MessageText(Msg code, const std::vector<std::string>& arguments = {}) {
    return Message{code, arguments}.Text();
}
