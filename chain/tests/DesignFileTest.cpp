// The design file: written and read back bit for bit, and every way a file can be wrong refused
// with its own message naming the part at fault.
#include "chain/DesignFile.h"

#include "engine/FilterKind.h"
#include "engine/Zpk.h"
#include "platform/Error.h"
#include "testsupport/CoreTest.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

namespace {

using json = nlohmann::json;
using quelba_test::PrintTo;

// Builds the file a design would write: the program "test 1", the given source, the request, and
// the cascade ExactCascade gives for that request. Because the sections and their roots come from
// the request itself, the file starts out self-consistent. Each refusal case below then edits one
// part so that it disagrees with the rest.
DesignFile FileOf(const DesignRequest& request, DesignSource source = DesignSource::Design) {
    DesignFile file;
    file.program = "test 1";
    file.source = source;
    file.request = request;
    file.cascade = ExactCascade(request);
    return file;
}

// One round-trip instance: a label and the request whose file is written, read and written again.
struct RoundTripCase {
    const char* name;
    DesignRequest request;
};

// The README's examples (the band-pass for CMSIS-DSP, the numpy low-pass, the batch line's
// order-20 band-pass) and one design of each other family, an odd order among them (a first-order
// section) and a band-stop (zeros on the unit circle away from z = -1).
const RoundTripCase kRoundTrips[] = {
    {"readme_bandpass_chebyshev_8", {kBandPass, kChebyshev, 8, 8000, 500, 1500, 1, 0}},
    {"readme_lowpass_butterworth_6", {kLowPass, kButterworth, 6, 8000, 1000, 1000, 0, 0}},
    {"readme_batch_bandpass_chebyshev_20", {kBandPass, kChebyshev, 20, 8000, 500, 1500, 1, 0}},
    {"elliptic_highpass_7", {kHighPass, kElliptic, 7, 48000, 3000, 3000, 2, 60}},
    {"chebyshev2_bandstop_10", {kBandStop, kChebyshev2, 10, 44100, 1000, 4000, 0, 50}},
    {"bessel_lowpass_5", {kLowPass, kBessel, 5, 8000, 300, 300, 0, 0}},
    {"butterworth_narrow_bandpass_40", {kBandPass, kButterworth, 40, 48000, 1000, 1010, 0, 0}},
    // Poles within 1e-6 of z = 1: roots rounded to double would move the response by 5e-4.
    {"butterworth_bandpass_40_at_10_millihertz", {kBandPass, kButterworth, 40, 48000, 0.01, 0.02, 0, 0}},
    {"chebyshev_bandpass_40_one_hertz_wide", {kBandPass, kChebyshev, 40, 96000, 100, 101, 0.1, 0}},
    {"elliptic_lowpass_16_at_20_hertz", {kLowPass, kElliptic, 16, 192000, 20, 20, 0.01, 150}},
    // A gain of 1.6e-741: below the least double, held by long double.
    {"butterworth_bandpass_40_gain_below_double", {kBandPass, kButterworth, 40, 1e12, 1e-6, 1.1e-6, 0, 0}},
};

class DesignFileRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// Writes the file, reads it back, then compares at three levels: the text, the request's fields
// bit for bit, and every coefficient and root of the cascade.
TEST_P(DesignFileRoundTrip, ReadsBackBitForBitAndWritesTheSameText) {
    const DesignFile original = FileOf(GetParam().request);
    const std::string text = DesignFileText(original);
    const DesignFile read = ReadDesignFile(text);
    // Writing the read file must give the same text, so any field the reader drops or reformats
    // fails here before the finer checks.
    EXPECT_EQ(DesignFileText(read), text);

    ASSERT_TRUE(read.request);
    const DesignRequest& q = *read.request;
    const DesignRequest& r = *original.request;
    EXPECT_EQ(std::tie(q.filterType, q.approx, q.order), std::tie(r.filterType, r.approx, r.order));
    // memcmp compares the doubles' bytes, so a value that == would accept, such as -0.0 read back
    // as 0.0, still fails.
    for (auto [x, y] : {std::pair{q.fs, r.fs}, {q.f1, r.f1}, {q.f2, r.f2}, {q.ripple, r.ripple}, {q.attenuationDb, r.attenuationDb}})
        EXPECT_EQ(std::memcmp(&x, &y, sizeof(double)), 0);
    // FileOf defaulted the source to Design, and the program string set there must come back
    // unchanged.
    EXPECT_EQ(read.source, DesignSource::Design);
    EXPECT_EQ(read.program, "test 1");
    const Cascade& a = original.cascade;
    const Cascade& b = read.cascade;
    ASSERT_EQ(b.sectionCount, a.sectionCount);
    // A design's cascade is stored as second-order rows, so the coefficient loop below runs k from
    // 0 to 2. The listing case uses 4 instead.
    EXPECT_EQ(b.highestPower, 2);
    EXPECT_EQ(b.fs, a.fs);
    // Bits, not tolerances: every export of the file must be the export of the design.
    for (int s = 0; s < a.sectionCount; ++s)
        for (int k = 0; k <= 2; ++k) {
            EXPECT_EQ(std::memcmp(&b.a[k][s], &a.a[k][s], sizeof(double)), 0) << "a" << k << " of section " << s;
            EXPECT_EQ(std::memcmp(&b.b[k][s], &a.b[k][s], sizeof(double)), 0) << "b" << k << " of section " << s;
        }
    // The roots come with the sections, every digit of their long double, for the analysis to read:
    // formed again into biquads they give the file's biquads.
    ASSERT_TRUE(b.zpk);
    // Roots are compared exactly, with ==, and so are gain and referenceOmega. This matters for
    // the case whose gain is 1.6e-741, which only a long double holds.
    ASSERT_EQ(b.zpk->sections.size(), a.zpk->sections.size());
    EXPECT_EQ(b.zpk->gain, a.zpk->gain);
    EXPECT_EQ(b.zpk->referenceOmega, a.zpk->referenceOmega);
    for (std::size_t s = 0; s < a.zpk->sections.size(); ++s)
        for (int i = 0; i < a.zpk->sections[s].order; ++i) {
            EXPECT_EQ(b.zpk->sections[s].poles[i], a.zpk->sections[s].poles[i]);
            EXPECT_EQ(b.zpk->sections[s].zeros[i], a.zpk->sections[s].zeros[i]);
        }
}

INSTANTIATE_TEST_SUITE_P(Designs, DesignFileRoundTrip, testing::ValuesIn(kRoundTrips), quelba_test::CaseName());

// Checks the two sources that carry something other than a plain request: a mask beside its chosen
// request, and a listing with no request at all.
TEST(DesignFile, MaskAndListingSourcesRoundTrip) {
    // A mask's design keeps the mask beside the request the search chose.
    DesignFile masked = FileOf({kLowPass, kButterworth, 5, 8000, 500, 500, 0, 0}, DesignSource::Mask);
    // Only stop1 and attenuationDb are checked field by field. The rest of the mask is covered by
    // the text comparison at the end of this block.
    masked.mask = MaskRequest{kLowPass, kButterworth, 0, 8000, 500, 0, 1000, 0, 40};
    const std::string maskText = DesignFileText(masked);
    const DesignFile maskRead = ReadDesignFile(maskText);
    EXPECT_EQ(maskRead.source, DesignSource::Mask);
    ASSERT_TRUE(maskRead.mask);
    EXPECT_EQ(maskRead.mask->stop1, 1000);
    EXPECT_EQ(maskRead.mask->attenuationDb, 40);
    EXPECT_EQ(DesignFileText(maskRead), maskText);

    // An edited listing of band sections: fourth-order rows, no request, no roots, digits kept.
    DesignFile listing;
    listing.program = "test 1";
    listing.source = DesignSource::Listing;
    // Band sections are fourth-order, so each row holds ten numbers: a0 to a4, then b0 to b4.
    listing.cascade.highestPower = 4;
    listing.cascade.sectionCount = 2;
    listing.cascade.fs = 8000;
    const double rows[2][10] = {{0.012345, 0, -0.02469, 0, 0.012345, 1, -3.1, 3.9, -2.4, 0.7},
                                {1, 0, -2, 0, 1, 1, -3.2, 4.1, -2.5, 0.75}};
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k <= 4; ++k) {
            // The row is split at index 5. For example, a[4][0] = rows[0][4] = 0.012345 and
            // b[4][1] = rows[1][9] = 0.75, the two values checked after the read.
            listing.cascade.a[k][s] = rows[s][k];
            listing.cascade.b[k][s] = rows[s][k + 5];
        }
    const std::string listingText = DesignFileText(listing);
    // With no request set, the writer leaves the request key out entirely.
    EXPECT_EQ(listingText.find("\"request\""), std::string::npos);
    const DesignFile listingRead = ReadDesignFile(listingText);
    EXPECT_EQ(listingRead.source, DesignSource::Listing);
    // A listing reads back with neither a request nor roots, so the later checks have nothing to
    // compare them against.
    EXPECT_FALSE(listingRead.request);
    EXPECT_FALSE(listingRead.cascade.zpk);
    EXPECT_EQ(listingRead.cascade.highestPower, 4);
    EXPECT_EQ(listingRead.cascade.a[4][0], 0.012345);
    EXPECT_EQ(listingRead.cascade.b[4][1], 0.75);
    EXPECT_EQ(DesignFileText(listingRead), listingText);
}

// ---- refusals -----------------------------------------------------------------------------------

struct RefusalCase {
    // The label of the refusal instance.
    const char* name;
    // Turns the good file's text into the broken text that is to be read.
    std::function<std::string(const std::string& text)> edit;
    // The message code the reader must throw.
    Msg code;
    // Compared whole against the error's message arguments, such as the field's path followed by
    // the found and expected values.
    std::vector<std::string> values; // empty: not checked
};

// Parses the text, changes the JSON value, and dumps it again with two-space indents. This suits
// structural edits such as erasing keys, resizing arrays or setting null.
std::string Edited(const std::string& text, const std::function<void(json&)>& edit) {
    json j = json::parse(text);
    edit(j);
    return j.dump(2);
}

// Edits the raw text at the first match only. This lets a case write forms that are awkward to
// build as a JSON value, such as a quoted number or the literal 1e400.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t p = text.find(from);
    // If the pattern is missing, the test fails here and the text is returned unchanged. The
    // unchanged file then also trips the FAIL in the refusal test.
    EXPECT_NE(p, std::string::npos) << from;
    if (p != std::string::npos)
        text.replace(p, from.size(), to);
    return text;
}

// A Butterworth low-pass of order 4, fs 8000, edge 1000 Hz: two sections, zeros at z = -1.
const RefusalCase kRefusals[] = {
    {"not_json", [](const std::string&) { return std::string("{\n  \"format\": quelba\n}"); }, Msg::DesignFileNotJson,
     {"2", "13"}},
    {"empty", [](const std::string&) { return std::string(); }, Msg::DesignFileNotJson, {}},
    {"json_array", [](const std::string&) { return std::string("[1, 2]"); }, Msg::DesignFileNotDesign, {}},
    {"other_format", [](const std::string& t) { return Replaced(t, "\"quelba-design\"", "\"scipy\""); },
     Msg::DesignFileNotDesign, {}},
    {"batch_answer_is_no_design", [](const std::string&) { return std::string("{\"line\": 1, \"sections\": []}"); },
     Msg::DesignFileNotDesign, {}},
    {"later_version", [](const std::string& t) { return Replaced(t, "\"version\": 1", "\"version\": 2"); },
     Msg::DesignFileLaterVersion, {"2", "1"}},
    {"version_as_text", [](const std::string& t) { return Replaced(t, "\"version\": 1", "\"version\": \"1\""); },
     Msg::DesignFileWrongType, {"version", "integer"}},
    {"no_sos", [](const std::string& t) { return Edited(t, [](json& j) { j.erase("sos"); }); }, Msg::DesignFileMissing,
     {"sos"}},
    {"no_request_fs", [](const std::string& t) { return Edited(t, [](json& j) { j["request"].erase("fs"); }); },
     Msg::DesignFileMissing, {"request.fs"}},
    {"no_poles", [](const std::string& t) { return Edited(t, [](json& j) { j["design"]["sections"][1].erase("poles"); }); },
     Msg::DesignFileMissing, {"design.sections[1].poles"}},
    {"order_as_text", [](const std::string& t) { return Replaced(t, "\"order\": 4", "\"order\": \"4\""); },
     Msg::DesignFileWrongType, {"request.order", "integer"}},
    {"request_not_object", [](const std::string& t) { return Edited(t, [](json& j) { j["request"] = 4; }); },
     Msg::DesignFileWrongType, {"request", "object"}},
    {"sos_value_as_text", [](const std::string& t) { return Edited(t, [](json& j) { j["sos"][1][4] = "-1.2"; }); },
     Msg::DesignFileWrongType, {"sos[1]", "number"}},
    {"unknown_type_word", [](const std::string& t) { return Replaced(t, "\"lowpass\"", "\"lowpas\""); },
     Msg::DesignFileBadValue, {"request.type", "\"lowpas\""}},
    {"unknown_source", [](const std::string& t) { return Replaced(t, "\"source\": \"design\"", "\"source\": \"guess\""); },
     Msg::DesignFileBadValue, {"source", "\"guess\""}},
    {"order_41", [](const std::string& t) { return Replaced(t, "\"order\": 4", "\"order\": 41"); },
     Msg::DesignFileBadValue, {"request.order", "41"}},
    {"fs_zero", [](const std::string& t) { return Replaced(t, "\"fs\": 8000,\n", "\"fs\": 0,\n"); },
     Msg::DesignFileBadValue, {"fs", "0"}},
    {"design_with_band_rows", [](const std::string& t) { return Replaced(t, "\"section_degree\": 2", "\"section_degree\": 4"); },
     Msg::DesignFileBadValue, {"section_degree", "4"}},
    {"short_sos_row", [](const std::string& t) { return Edited(t, [](json& j) { j["sos"][0].erase(5); }); },
     Msg::DesignFileRowLength, {"sos[0]", "5", "6"}},
    {"zeros_and_poles_apart", [](const std::string& t) {
         // Erasing one of the two zeros leaves a zeros array of length 1 beside two poles. That is
         // why the expected arguments are the path, 1 and 2.
         return Edited(t, [](json& j) { j["design"]["sections"][0]["zeros"].erase(1); });
     },
     Msg::DesignFileRowLength, {"design.sections[0].zeros", "1", "2"}},
    {"number_beyond_double", [](const std::string& t) { return Replaced(t, "\"gain\": ", "\"gain\": 1e400, \"was\": "); },
     Msg::DesignFileNonFinite, {"1e400"}},
    {"null_gain", [](const std::string& t) { return Edited(t, [](json& j) { j["design"]["gain"] = nullptr; }); },
     Msg::DesignFileNonFinite, {"design.gain"}},
    {"null_in_row", [](const std::string& t) { return Edited(t, [](json& j) { j["sos"][1][2] = nullptr; }); },
     Msg::DesignFileNonFinite, {"sos[1]"}},
    {"sections_41", [](const std::string& t) {
         // Copies row 0 until sos holds 41 rows, one past the limit of 40.
         return Edited(t, [](json& j) {
             while (j["sos"].size() < 41)
                 j["sos"].push_back(j["sos"][0]);
         });
     },
     Msg::DesignFileTooManySections, {"41", "40"}},
    {"root_sections_41", [](const std::string& t) {
         // Only the root sections grow here, while the sos rows stay at two. The expected code
         // shows the reader refuses the count itself rather than reporting disagreeing sections.
         return Edited(t, [](json& j) {
             while (j["design"]["sections"].size() < 41)
                 j["design"]["sections"].push_back(j["design"]["sections"][0]);
         });
     },
     Msg::DesignFileTooManySections, {"41", "40"}},
    {"listing_sections_21", [](const std::string& t) {
         // Marking the file as a listing lowers the row limit. Here 21 rows are refused against
         // 20, while a design was allowed 40.
         return Edited(t, [](json& j) {
             j["source"] = "listing";
             while (j["sos"].size() < 21)
                 j["sos"].push_back(j["sos"][0]);
         });
     },
     Msg::DesignFileTooManySections, {"21", "20"}},
    {"listing_without_sections", [](const std::string& t) {
         // A listing with an empty sos array is refused as a bad value, with the argument "[]".
         return Edited(t, [](json& j) {
             j["source"] = "listing";
             j["sos"] = json::array();
         });
     },
     Msg::DesignFileBadValue, {"sos", "[]"}},
    // A coefficient edited by hand without the roots: the response moves by about 1e-6.
    {"edited_biquad", [](const std::string& t) {
         // Scales one coefficient of the second row by 1 + 1e-6. The reader's comparison of rows
         // against roots must be tight enough to catch a change this small.
         return Edited(t, [](json& j) { j["sos"][1][4] = j["sos"][1][4].get<double>() * (1 + 1e-6); });
     },
     Msg::DesignFileSectionsDisagree, {}},
    {"dropped_biquad", [](const std::string& t) { return Edited(t, [](json& j) { j["sos"].erase(1); }); },
     Msg::DesignFileSectionsDisagree, {}},
    {"moved_pole", [](const std::string& t) {
         // The same relative change, applied to the second number of the first pole of section 0,
         // must also be caught.
         return Edited(t, [](json& j) {
             json& p = j["design"]["sections"][0]["poles"][0][1];
             p = p.get<double>() * (1 + 1e-6);
         });
     },
     Msg::DesignFileSectionsDisagree, {}},
    // Roots and biquads of one design, the request of another: the edge moved by 1 Hz.
    {"request_of_another_design", [](const std::string& t) { return Replaced(t, "\"f1\": 1000", "\"f1\": 1001"); },
     Msg::DesignFileRequestDisagree, {"design.sections[0].poles"}},
    {"family_not_the_requests", [](const std::string& t) {
         // "bessel" is a known family word, so the refusal is a disagreement with the request, not
         // a bad value.
         return Replaced(t, "\"family\": \"butterworth\"", "\"family\": \"bessel\"");
     },
     Msg::DesignFileRequestDisagree, {"family"}},
    {"fs_not_the_requests", [](const std::string& t) { return Replaced(t, "\"fs\": 8000,\n", "\"fs\": 8001,\n"); },
     Msg::DesignFileRequestDisagree, {"fs"}},
    {"request_above_nyquist", [](const std::string& t) { return Replaced(t, "\"f1\": 1000", "\"f1\": 4500"); },
     Msg::AboveNyquist, {}},
    {"mask_source_without_mask", [](const std::string& t) {
         // Declaring the mask source without a mask object is reported as the missing key "mask".
         return Replaced(t, "\"source\": \"design\"", "\"source\": \"mask\"");
     },
     Msg::DesignFileMissing, {"mask"}},
};

class DesignFileRefusal : public testing::TestWithParam<RefusalCase> {};

// First reads the unedited file, so any refusal can only come from the case's edit.
TEST_P(DesignFileRefusal, IsRefusedWithItsMessage) {
    // A fourth-order Butterworth low-pass at fs 8000 with its edge at 1000 Hz. Patterns such as
    // "\"order\": 4" and "\"f1\": 1000" rely on this exact text.
    const std::string good = DesignFileText(FileOf({kLowPass, kButterworth, 4, 8000, 1000, 1000, 0, 0}));
    ASSERT_NO_THROW(ReadDesignFile(good));
    const std::string text = GetParam().edit(good);
    // A read that returns fails outright. A QuelbaError has its code checked, and any other
    // exception escapes and fails the test through gtest.
    try {
        ReadDesignFile(text);
        FAIL() << "read without a refusal:\n" << text;
    } catch (const QuelbaError& e) {
        EXPECT_EQ(e.code(), GetParam().code) << e.what();
        // An empty expected list, as in the empty-text case, skips the check on the arguments.
        if (!GetParam().values.empty()) {
            EXPECT_EQ(e.message().arguments, GetParam().values) << e.what();
        }
    }
}

// One test per refusal case, each named by its CaseName label.
INSTANTIATE_TEST_SUITE_P(Files, DesignFileRefusal, testing::ValuesIn(kRefusals), quelba_test::CaseName());

} // namespace
