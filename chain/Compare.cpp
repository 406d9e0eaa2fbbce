/*
 * Checks the mask, fits every family in kFamilies to it, and measures each fitted cascade as a Q15
 * target, collecting the results as rows. CompareText and CompareJson then render the same rows: a
 * fixed-width text table followed by a block of reasons, or an ordered JSON array. Families with
 * no fit still get a row, with dashes or nulls in place of figures. Numbers that must paste back
 * exactly go through std::to_chars, which writes the shortest form that reads back as the same
 * double, independent of locale.
 */
#include "chain/Compare.h"

#include "engine/FilterKind.h"
#include "engine/Request.h"
#include "exports/TargetReport.h"
#include "platform/Error.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>
#include <string>

namespace {

// The shortest text that reads back as the same double, with a point.
std::string Shortest(double v) {
    char buf[64];
    // With no format or precision, to_chars picks the shortest round-trip form, so 0.1 stays "0.1"
    // rather than growing trailing digits; 64 bytes holds any double.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Fixed decimals for the table's figures.
std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string PadLeft(const std::string& s, std::size_t width) {
    // Text already at or past the width comes back unchanged, so an overlong figure widens its
    // column instead of being cut; "12" at width 7 gets five leading spaces.
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string PadRight(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

const char* EdgeWords(EdgeKind kind) {
    switch (kind) {
    case EdgeKind::PassBand:
        return "pass band";
    case EdgeKind::StopBand:
        return "stop band";
    // Every kind other than the two band edges is shown as the -3 dB point.
    default:
        return "-3 dB";
    }
}

std::string MaskLine(const MaskRequest& m) {
    static const char* const types[] = {"low-pass", "high-pass", "band-pass", "band-stop"};
    std::string line = std::string("Mask: ") + types[m.filterType] + ", fs " + Shortest(m.fs) + " Hz; ";
    // The ripple is given as a percentage and shown alongside its dB equivalent to four decimals.
    const std::string loss = "loss at most " + Shortest(m.ripple) + " % (" +
                             Fixed(RippleDbFromPercent(m.ripple), 4) + " dB)";
    const std::string atten = "at least " + Shortest(m.attenuationDb) + " dB below the pass band's largest gain";
    switch (m.filterType) {
    case kLowPass:
        line += "pass band to " + Shortest(m.f1) + " Hz, " + loss + "; stop band from " + Shortest(m.stop1) + " Hz, " +
                atten;
        break;
    case kHighPass:
        line += "pass band from " + Shortest(m.f1) + " Hz, " + loss + "; stop band to " + Shortest(m.stop1) + " Hz, " +
                atten;
        break;
    case kBandPass:
        line += "pass band " + Shortest(m.f1) + " to " + Shortest(m.f2) + " Hz, " + loss + "; stop bands to " +
                Shortest(m.stop1) + " Hz and from " + Shortest(m.stop2) + " Hz, " + atten;
        break;
    // Every type past the first three cases is worded as band-stop: two pass bands around one stop
    // band.
    default:
        line += "pass bands to " + Shortest(m.f1) + " Hz and from " + Shortest(m.f2) + " Hz, " + loss +
                "; stop band " + Shortest(m.stop1) + " to " + Shortest(m.stop2) + " Hz, " + atten;
        break;
    }
    return line;
}

} // namespace

std::vector<CompareRow> CompareFamilies(const MaskRequest& mask, OrderRule windowFamilies) {
    MaskRequest m = mask;
    // Every family takes the ripple as the pass band's allowance, as the new families' masks do.
    m.approx = kElliptic;
    const std::vector<Message> failed = CheckMask(m);
    // Only the first failed check is reported, even when several fail.
    if (!failed.empty())
        throw QuelbaError(failed.front());
    std::vector<CompareRow> rows;
    for (const FamilyInfo& family : kFamilies) {
        CompareRow row;
        row.approx = family.code;
        // Only families marked as going through the window's form get the caller's order rule; all
        // others may take any order.
        row.fit = FitMask(m, family.code, family.windowForm ? windowFamilies : OrderRule::Any);
        if (row.fit) {
            // Sections times highest power over two: four band sections of power 4 give 8 biquads;
            // three low-pass sections of power 2 give 3.
            row.biquads = row.fit->cascade.sectionCount * row.fit->cascade.highestPower / 2;
            row.multiplies = 5 * row.biquads;
            // The verdict alone: one section order, no truncation bound.
            MeasureOptions options;
            options.design = row.fit->request;
            options.compareChoices = false;
            options.truncationBound = false;
            try {
                const TargetReport report = MeasureTarget(row.fit->cascade, TargetFormat::CmsisQ15, options);
                row.q15Verdict = VerdictWord(report.verdict());
                for (const Reason& reason : report.reasons())
                    row.q15Reasons.push_back(ReasonText(reason, TargetFormat::CmsisQ15));
                row.q15ReasonData = report.reasons();
            } catch (const QuelbaError& e) {
                row.q15Verdict = VerdictWord(Verdict::Unusable);
                row.q15Reasons = {e.what()};
                row.q15Failure = e.message();
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string CompareText(const MaskRequest& mask, const std::vector<CompareRow>& rows) {
    std::string out = MaskLine(mask) + "\n";
    out += "family       order  biquads  multiplies  max group delay  Q15        edges\n";
    for (const CompareRow& r : rows) {
        out += PadRight(std::string(FamilyWord(r.approx)), 11);
        if (!r.fit) {
            // The dash placeholders use the same widths as a filled row, so the columns stay
            // aligned under the header.
            out += PadLeft("-", 7) + PadLeft("-", 9) + PadLeft("-", 12) + PadLeft("-", 17) + "  " + PadRight("-", 9) +
                   "  none: order 40 does not hold the mask\n";
            continue;
        }
        const DesignRequest& d = r.fit->request;
        // Every digit the edge needs, so that it pastes back as the same design's edge (a point
        // reads in every locale), however low the frequencies are.
        std::string edges = Shortest(d.f1);
        if (IsBandType(d.filterType))
            edges += " and " + Shortest(d.f2);
        edges += std::string(" Hz (") + EdgeWords(EdgeKindOf(r.approx)) + ")";
        // Right-aligned widths 7, 9, 12 and 17 line up under the header's column names.
        out += PadLeft(std::to_string(d.order), 7) + PadLeft(std::to_string(r.biquads), 9) +
               PadLeft(std::to_string(r.multiplies), 12) + PadLeft(Fixed(r.fit->measure.maxGroupDelay, 1), 17) + "  " +
               PadRight(r.q15Verdict, 9) + "  " + edges + "\n";
    }
    out += "Multiplies per sample in CMSIS-DSP's biquad direct form I; group delay in samples, the largest in the "
           "pass band;\nQ15: the verdict of the target report (arm_biquad_cascade_df1_q15, sections in ascending "
           "pole radius).\n";
    // Reasons follow the table, each prefixed with its family word; rows without a fit contribute
    // nothing, since their list is empty.
    for (const CompareRow& r : rows)
        for (const std::string& reason : r.q15Reasons)
            out += std::string(FamilyWord(r.approx)) + " in Q15: " + reason + "\n";
    return out;
}

std::string CompareJson(const std::vector<CompareRow>& rows) {
    using Json = nlohmann::ordered_json;
    Json out = Json::array();
    for (const CompareRow& r : rows) {
        Json row = Json::object();
        row["family"] = FamilyWord(r.approx);
        if (r.fit) {
            const DesignRequest& d = r.fit->request;
            row["order"] = d.order;
            row["biquads"] = r.biquads;
            row["multiplies"] = r.multiplies;
            row["max_group_delay"] = r.fit->measure.maxGroupDelay;
            row["q15_verdict"] = r.q15Verdict;
            row["q15_reasons"] = r.q15Reasons;
            row["edges"] = IsBandType(d.filterType) ? Json::array({d.f1, d.f2}) : Json::array({d.f1});
        } else {
            // Filling these keys with null gives every object the same set of keys, fitted or not.
            for (const char* key : {"order", "biquads", "multiplies", "max_group_delay", "q15_verdict", "q15_reasons",
                                    "edges"})
                row[key] = nullptr;
        }
        row["edge"] = EdgeWords(EdgeKindOf(r.approx));
        // The loss and attenuation are written after "edge" whether or not there is a fit, so the
        // key order is the same in every object.
        row["pass_loss_db"] = r.fit ? Json(r.fit->measure.passLossDb) : Json(nullptr);
        row["stop_atten_db"] = r.fit ? Json(r.fit->measure.stopAttenDb) : Json(nullptr);
        out.push_back(std::move(row));
    }
    // Indented by two spaces and ended with a line break, like the text form.
    return out.dump(2) + "\n";
}
