// The catalogue of the core's messages: one entry per code, each text carrying as many values as it
// says, the texts the window has always shown unchanged byte for byte, and the values put in
// once each, as they stand.
#include "platform/Error.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(MessageCatalogue, OneEntryPerCodeWithItsValues) {
    std::set<std::string_view> ids;
    for (const MessageEntry& e : kMessageCatalogue) {
        EXPECT_EQ(&EntryOf(e.code), &e);
        EXPECT_TRUE(ids.insert(e.id).second) << e.id;
        const std::string text = e.text;
        for (int k = 1; k <= 9; ++k)
            EXPECT_EQ(text.find({'%', static_cast<char>('0' + k)}) != std::string::npos, k <= e.arguments) << e.id << " %" << k;
    }
}

// The messages the program has always shown, word for word as it has shown them.
TEST(MessageCatalogue, TheWindowsTextsAreUnchanged) {
    const struct {
        Msg code;
        std::vector<std::string> values;
        const char* text;
    } rows[] = {
        {Msg::AboveNyquist, {}, "Частоты не могут быть больше половины частоты дискретизации"},
        {Msg::EdgeOrder, {}, "Нижняя частота не может быть больше верхней"},
        {Msg::RippleTooBig, {}, "Пульсации не могут быть больше 99%"},
        {Msg::FpInvalidOperation, {}, "Invalid floating point operation"},
        {Msg::FpDivisionByZero, {}, "Floating point division by zero"},
        {Msg::FpOverflow, {}, "Floating point overflow"},
        {Msg::RangeCheck, {}, "Range check error"},
        {Msg::NotAFloat, {""}, "'' is not a valid floating point value"},
        {Msg::NotAFloat, {"1.5"}, "'1.5' is not a valid floating point value"},
        {Msg::NotAnInteger, {"x"}, "'x' is not a valid integer value"},
        {Msg::CannotCreateFile, {"out.txt"}, "Cannot create file out.txt"},
        {Msg::StreamWriteError, {}, "Stream write error"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(MessageText(r.code, r.values), r.text);
}

TEST(MessageCatalogue, ValuesGoInOnceAsTheyStand) {
    EXPECT_EQ(FillArguments("%1 and %2", {"%2", "b"}), "%2 and b");
    EXPECT_EQ(FillArguments("a %1%1 %3", {"x"}), "a xx %3"); // a missing value leaves its place
    EXPECT_EQ(FillArguments("100%", {"x"}), "100%");
    const QuelbaError e(Msg::SectionLeadZero, {"2"});
    EXPECT_STREQ(e.what(), "Секция 2: коэффициент B0 равен нулю, секция нереализуема");
    EXPECT_EQ(e.code(), Msg::SectionLeadZero);
    EXPECT_EQ(e.message().Id(), "section_lead_zero");
}

} // namespace
