// The command's English messages: one for every entry of the catalogue, with the same values, and
// the same text the window shows in English (its Linguist catalogue, read here as the file it is).
#include "platform/MessagesEnglish.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

std::string Unescaped(std::string s) {
    const std::pair<const char*, const char*> entities[] = {
        {"&apos;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += std::string(to).size())
            s.replace(p, std::string(from).size(), to);
    return s;
}

std::string Between(const std::string& text, std::size_t& pos, const std::string& open, const std::string& close,
                    std::size_t end) {
    const std::size_t a = text.find(open, pos);
    if (a == std::string::npos || a >= end)
        return pos = std::string::npos, "";
    const std::size_t b = text.find(close, a);
    pos = b + close.size();
    return Unescaped(text.substr(a + open.size(), b - a - open.size()));
}

// Source text to translation, in the "Messages" context of the window's catalogue.
std::map<std::string, std::string> WindowsEnglish() {
    std::ifstream in(QUELBA_TS_FILE);
    const std::string ts{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::map<std::string, std::string> out;
    std::size_t pos = ts.find("<name>Messages</name>");
    if (pos == std::string::npos)
        return out;
    const std::size_t end = ts.find("</context>", pos);
    while (true) {
        const std::string source = Between(ts, pos, "<source>", "</source>", end);
        if (pos == std::string::npos)
            break;
        out[source] = Between(ts, pos, "<translation>", "</translation>", end);
    }
    return out;
}

bool HasCyrillic(const std::string& s) {
    // Cyrillic letters are U+0400 to U+04FF: lead bytes 0xD0 to 0xD3 in UTF-8.
    for (unsigned char c : s)
        if (c >= 0xD0 && c <= 0xD3)
            return true;
    return false;
}

TEST(EnglishMessages, EveryCatalogueEntryHasTheWindowsEnglishText) {
    const std::map<std::string, std::string> window = WindowsEnglish();
    ASSERT_FALSE(window.empty()) << "no Messages context in " << QUELBA_TS_FILE;
    for (const MessageEntry& e : kMessageCatalogue) {
        SCOPED_TRACE(std::string(e.id));
        const char* english = EnglishPattern(e.code);
        ASSERT_NE(english, nullptr);
        EXPECT_FALSE(HasCyrillic(english));
        const auto found = window.find(e.text);
        ASSERT_NE(found, window.end());
        EXPECT_EQ(std::string(english), found->second);
    }
}

TEST(EnglishMessages, ValuesGoInEitherLanguage) {
    const struct {
        Message message;
        MessageLanguage language;
        const char* text;
    } rows[] = {
        {{Msg::AboveNyquist}, MessageLanguage::Russian, "Частоты не могут быть больше половины частоты дискретизации"},
        {{Msg::AboveNyquist}, MessageLanguage::English, "Frequencies cannot exceed half the sampling frequency"},
        {{Msg::MaskUnreachable, {"80"}}, MessageLanguage::English,
         "Order 40 does not give an attenuation of 80 dB at the stop edges"},
        {{Msg::NotAFloat, {"x"}}, MessageLanguage::Russian, "«x» — не число"},
        {{Msg::NotAFloat, {"x"}}, MessageLanguage::English, "'x' is not a valid floating point value"},
        {{Msg::CannotWriteFileBecause, {"out.h", "No space left on device"}}, MessageLanguage::English,
         "Cannot write file out.h: No space left on device"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(TextIn(r.message, r.language), r.text);
}

// Every message speaks Russian in Russian, with the values the catalogue's text takes: the texts
// the catalogue writes in English through RussianPattern, the others as written.
TEST(RussianMessages, EveryCatalogueEntryHasARussianTextWithItsValues) {
    for (const MessageEntry& e : kMessageCatalogue) {
        SCOPED_TRACE(std::string(e.id));
        EXPECT_NE(RussianPattern(e.code) != nullptr, HasCyrillic(e.text)) << "one Russian text, no more";
        std::vector<std::string> values;
        for (int i = 1; i <= e.arguments; ++i) {
            std::string value(1, '<');
            value += std::to_string(i);
            values.push_back(value + '>');
        }
        const std::string russian = TextIn(Message(e.code, values), MessageLanguage::Russian);
        EXPECT_TRUE(HasCyrillic(russian)) << russian;
        for (const std::string& v : values)
            EXPECT_NE(russian.find(v), std::string::npos) << russian;
    }
}

} // namespace
