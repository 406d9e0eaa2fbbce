#pragma once

#include "engine/MaskFit.h"
#include "engine/OrderSearch.h"
#include "exports/TargetReport.h"

#include <optional>
#include <string>
#include <vector>

// One mask, every family: what each needs to hold it and what it costs on a target, side by side.
// Every family is held to the same mask (engine/MaskFit.h): pass-band loss at most the ripple up
// to the pass edges, at least the attenuation beyond the stop edges, both relative to the pass
// band's largest gain; a family whose edge is its -3 dB point or its stop edge is placed so that
// the mask holds.

struct CompareRow {
    int approx = 0;          // Approximation
    std::optional<MaskFit> fit; // the smallest order that holds the mask; nothing when order 40 does not
    int biquads = 0;         // second-order stages: the order for the band types, half of it otherwise
    int multiplies = 0;      // per sample in CMSIS-DSP's direct form I: b0, b1, b2, a1, a2 of every biquad
    // The verdict of the Q15 target report (exports/TargetReport.h, one section order measured, no
    // truncation bound) on that design, "usable", "warning" or "unusable", and its reasons; a design
    // that cannot be put in Q15 at all is "unusable" with the export's own message. Empty without a fit.
    std::string q15Verdict;
    std::vector<std::string> q15Reasons;
    // The same as data, for a caller that shows the reasons in another language: the report's
    // reasons, or the message of the export that could not be made.
    std::vector<Reason> q15ReasonData;
    std::optional<Message> q15Failure;
};

// A row per family in Approximation order, each fitting design measured in Q15. The mask's
// `approx` is not read. Throws QuelbaError with the first message of CheckMask as the new families
// take a mask (the ripple required, the attenuation above it), or a design's own floating-point
// message. Every family takes any order from 1 to 40, but the window's two families take
// `windowFamilies`: OrderRule::Even where their design goes through the window's form.
std::vector<CompareRow> CompareFamilies(const MaskRequest& mask, OrderRule windowFamilies = OrderRule::Any);

// The table as text: a line naming the mask, a header, a row per family (its --approx word, order,
// biquads, multiplies, largest pass-band group delay in samples, the Q15 verdict, and the edges its
// design took, saying which edge), then the reasons of every verdict that is not "usable". Numbers
// with a point, whatever the locale; a line break after every line.
std::string CompareText(const MaskRequest& mask, const std::vector<CompareRow>& rows);

// The same as a JSON array, one object per family: "family" (the --approx word), "order",
// "biquads", "multiplies", "max_group_delay" (samples), "q15_verdict", "q15_reasons", "edges" (Hz,
// one or two), "edge" ("-3 dB", "pass band" or "stop band": what the edges are), "pass_loss_db" and
// "stop_atten_db" (as measured); all but "family" and "edge" null for a family that order 40 does
// not bring within the mask.
std::string CompareJson(const std::vector<CompareRow>& rows);
