/*
 * Gives a message's text in English or in Russian, whichever language the catalogue itself wrote
 * it in. Two tables pair codes with patterns: an English one, and a Russian one that holds only
 * the texts the catalogue writes in English. TextIn chooses the table by language and finds the
 * pattern by a linear scan. It then fills the pattern through the catalogue's own FillArguments,
 * so placeholders behave exactly as in Message::Text. A code that the chosen table lacks falls
 * back to the catalogue's text, which for every Russian-only check is already Russian.
 */
#include "platform/MessagesEnglish.h"

#include <array>

namespace {

// A code with its pattern in the catalogue's %1, %2 notation; kRussian reuses this type for its
// Russian texts as well. Neither table has to follow Msg order, because every lookup scans the
// whole table.
struct EnglishEntry {
    Msg code;
    const char* text;
};

// The window's English catalogue (ui/translations/quelba_en.ts, context "Messages") has the same
// texts; a test holds the two together, so the command and the window say the same in English.
constexpr std::array kEnglish{
    EnglishEntry{Msg::FpDivisionByZero, "Floating point division by zero"},
    EnglishEntry{Msg::FpInvalidOperation, "Invalid floating point operation"},
    EnglishEntry{Msg::FpOverflow, "Floating point overflow"},
    EnglishEntry{Msg::RangeCheck, "Range check error"},
    EnglishEntry{Msg::NotAFloat, "'%1' is not a valid floating point value"},
    EnglishEntry{Msg::NotAnInteger, "'%1' is not a valid integer value"},
    EnglishEntry{Msg::NotWindows1251, "Cannot convert text to Windows-1251"},
    EnglishEntry{Msg::StreamWriteError, "Stream write error"},
    EnglishEntry{Msg::CannotCreateFile, "Cannot create file %1"},
    EnglishEntry{Msg::CannotCreateFileBecause, "Cannot create file %1: %2"},
    EnglishEntry{Msg::CannotWriteFileBecause, "Cannot write file %1: %2"},
    EnglishEntry{Msg::CannotOpenFile, "Cannot open file %1"},
    EnglishEntry{Msg::AboveNyquist, "Frequencies cannot exceed half the sampling frequency"},
    EnglishEntry{Msg::EdgeOrder, "The lower frequency cannot exceed the upper one"},
    EnglishEntry{Msg::RippleTooBig, "Ripple cannot exceed 99%"},
    EnglishEntry{Msg::OrderRange, "The filter order must be an even number from 2 to 40"},
    EnglishEntry{Msg::FrequencyPositive, "Frequencies must be greater than zero"},
    EnglishEntry{Msg::RipplePositive, "Ripple must be greater than 0%"},
    EnglishEntry{Msg::StopAttenuationPositive, "The stop-band attenuation must be greater than 0 dB"},
    EnglishEntry{Msg::AttenuationAboveRipple, "The stop-band attenuation must exceed the pass-band ripple"},
    EnglishEntry{Msg::EllipticTooSharp, "The transition band of an elliptic filter of this order is narrower than the arithmetic's precision: lower the order"},
    EnglishEntry{Msg::StopEdgeOutside, "The stop edges must lie outside the pass band"},
    EnglishEntry{Msg::StopEdgeInside, "The stop edges must lie inside the rejected band"},
    EnglishEntry{Msg::AttenuationPositive, "The attenuation must be greater than 0 dB"},
    EnglishEntry{Msg::MaskUnreachable, "Order 40 does not give an attenuation of %1 dB at the stop edges"},
    EnglishEntry{Msg::ListingTooManySections, "The listing has more than 20 sections"},
    EnglishEntry{Msg::ListingTooManyValues, "Line %1: more than five coefficients"},
    EnglishEntry{Msg::ListingRowTooWide, "line %1 holds %2 coefficients, but a --type %3 section takes %4; without --type the listing's own lines give the section degree"},
    EnglishEntry{Msg::SectionLeadZero, "Section %1: coefficient B0 is zero, the section cannot be realised"},
    EnglishEntry{Msg::ShiftTooLarge, "%1: the biquad coefficients fit the format with no allowed postShift"},
    EnglishEntry{Msg::NoSections, "There is no section: nothing to export"},
    EnglishEntry{Msg::BadFilterName, "The filter name must be a C identifier: Latin letters, digits and _, not starting with a digit or _"},
    EnglishEntry{Msg::FieldNotAFloat, "%1: “%2” is not a number"},
    EnglishEntry{Msg::FieldNotAnInteger, "%1: “%2” is not an integer"},
    EnglishEntry{Msg::RatePositive, "The sampling frequency must be greater than zero"},
    EnglishEntry{Msg::ListingValueNotANumber, "Line %1, column %2: “%3” is not a number"},
    EnglishEntry{Msg::OrderRangeAny, "The filter order must be a whole number from 1 to 40"},
    EnglishEntry{Msg::OddOrderListing, "The listing and the design log hold second- and fourth-order sections: order %1 is odd; choose an even order or another output form"},
    EnglishEntry{Msg::MaskUnreachablePass, "Order 40 does not keep the pass band's loss within %1 dB"},
    EnglishEntry{Msg::GraphBeforeDesign, "Calculate first: the listing needs its sampling frequency"},
    EnglishEntry{Msg::MaskUnrepresentable, "The mask cannot be held in double precision: no order from 1 to 40 gives a stable filter with finite values"},
    EnglishEntry{Msg::DesignFileNotJson, "The design file is not JSON: error at line %1, column %2"},
    EnglishEntry{Msg::DesignFileNotDesign, "This is not a Quelba design file: it has no \"format\": \"quelba-design\""},
    EnglishEntry{Msg::DesignFileLaterVersion, "The design file is of version %1, written by a later version of the program; this one reads versions up to %2"},
    EnglishEntry{Msg::DesignFileMissing, "The design file has no \"%1\""},
    EnglishEntry{Msg::DesignFileWrongType, "The design file's \"%1\" must be a JSON %2"},
    EnglishEntry{Msg::DesignFileBadValue, "The design file's \"%1\" has a value this program cannot use: %2"},
    EnglishEntry{Msg::DesignFileRowLength, "The design file's \"%1\" holds %2 values instead of %3"},
    EnglishEntry{Msg::DesignFileNonFinite, "The design file's \"%1\" is not a finite number"},
    EnglishEntry{Msg::DesignFileTooManySections, "The design file has %1 sections; this program takes at most %2"},
    EnglishEntry{Msg::DesignFileSectionsDisagree, "The design file disagrees with itself: its biquads differ from its zeros, poles and gain (relative difference %1)"},
    EnglishEntry{Msg::DesignFileRequestDisagree, "The design file disagrees with itself: \"%1\" is not what its request designs"},
};

// The texts the catalogue writes in English, as the runtime they stand for words them.
constexpr std::array kRussian{
    EnglishEntry{Msg::FpDivisionByZero, "Деление на ноль при вычислениях с плавающей точкой"},
    EnglishEntry{Msg::FpInvalidOperation, "Недопустимая операция с плавающей точкой"},
    EnglishEntry{Msg::FpOverflow, "Переполнение при вычислениях с плавающей точкой"},
    EnglishEntry{Msg::RangeCheck, "Выход за границы диапазона"},
    EnglishEntry{Msg::NotAFloat, "«%1» — не число"},
    EnglishEntry{Msg::NotAnInteger, "«%1» — не целое число"},
    EnglishEntry{Msg::NotWindows1251, "Текст не переводится в кодировку Windows-1251"},
    EnglishEntry{Msg::StreamWriteError, "Ошибка записи в поток"},
    EnglishEntry{Msg::CannotCreateFile, "Не удалось создать файл %1"},
    EnglishEntry{Msg::CannotCreateFileBecause, "Не удалось создать файл %1: %2"},
    EnglishEntry{Msg::CannotWriteFileBecause, "Не удалось записать файл %1: %2"},
    EnglishEntry{Msg::CannotOpenFile, "Не удалось открыть файл %1"},
    EnglishEntry{Msg::ListingRowTooWide, "в строке %1 коэффициентов: %2, а секция --type %3 принимает %4; без --type "
                                         "степень секций задают строки самого листинга"},
};

} // namespace

// Linear scan of the thirteen Russian entries, returning the first whose code matches; with so few
// entries a search structure would gain nothing.
const char* RussianPattern(Msg code) {
    for (const EnglishEntry& e : kRussian)
        if (e.code == code)
            return e.text;
    // A code with no Russian entry, for example AboveNyquist, whose catalogue text is already
    // Russian; TextIn then falls back to that catalogue text.
    return nullptr;
}

// Same first-match linear scan over the English table; because order does not matter, an entry
// placed out of Msg order, such as FieldNotAFloat after BadFilterName, is still found.
const char* EnglishPattern(Msg code) {
    for (const EnglishEntry& e : kEnglish)
        if (e.code == code)
            return e.text;
    // No English entry for the code; TextIn then gives the catalogue's own text rather than an
    // empty string.
    return nullptr;
}

// The message's values are inserted into the chosen pattern, so a pattern in either language must
// use the same %n numbering as the catalogue. For example, NotAFloat with the value "1,5x" gives
// "'1,5x' is not a valid floating point value" in English and "«1,5x» — не число" in Russian.
std::string TextIn(const Message& message, MessageLanguage language) {
    // Every language other than English takes the Russian table.
    const char* pattern =
        language == MessageLanguage::English ? EnglishPattern(message.code) : RussianPattern(message.code);
    // The fallback goes through Message::Text, which uses the same FillArguments, so a message
    // reads the same whichever way its pattern was found. The only difference is the language of
    // the pattern.
    return pattern != nullptr ? FillArguments(pattern, message.arguments) : message.Text();
}
