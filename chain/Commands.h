#pragma once

#include "analysis/Stability.h"
#include "engine/Cascade.h"
#include "engine/DesignRequest.h"
#include "engine/Request.h"
#include "listing/Listing.h"
#include "response/Response.h"

#include <optional>
#include <string>
#include <vector>

// The steps from a request to what the window, the design command and its batch mode show: the one
// design step (RunDesignStep) from a request held as values, Calculate (RunCalculate, RunDesign)
// which runs the same step on the design state and keeps the state and the tables filled for the
// listing and the log, and Graph from the lines of a listing. The callers only gather the input and
// show what comes back.

// What a command left for its caller to show. It is filled step by step, so when a step throws,
// what the steps before it produced is still there to be shown (the window keeps the points of a
// sweep that failed half-way on its chart).
struct CommandResult {
    // The messages of the request checks that failed, in order; when any failed nothing was designed,
    // listed or swept.
    std::vector<Message> refused;
    // The cascade swept: powers 0..highestPower of sections 0..sectionCount-1.
    int highestPower = 0;
    int sectionCount = 0;
    // The sweep ran (the chart is to be replaced): `points` holds all its points, or those before
    // a failure.
    bool swept = false;
    std::vector<ResponsePoint> points;
    // Set by a design (not by Graph): the request designed, its cascade (with fs) and its stability.
    bool designed = false;
    DesignRequest request;
    Cascade cascade;
    DesignStability stability;
    // Set by Calculate once `request` has become the design state: from then on it is the last good
    // design, whatever a later step does (a design that fails or is refused leaves it unset).
    bool stateWritten = false;
    // Set by Calculate when it writes a listing: by how many dB, at most, the listing's sections read
    // back (six decimals) move the magnitude away from the exact design's, wherever either lies
    // above -60 dB. Worth a note to the user above kListingNoteDb.
    double listingChangeDb = 0;
    // Set by Calculate: the sweep is of the exact design, not of the listing's sections (an odd
    // order, or sections that themselves lie more than kListingNoteDb from the design).
    bool sweptExact = false;
};

// From this change on, reading a listing back changes the filter enough to say so.
inline constexpr double kListingNoteDb = 0.1;

// The largest change of the magnitude, in dB, between the exact design and `listed` with every
// coefficient rounded as the listing writes it, on 128 uniform and 64 logarithmic frequencies and
// five around each pole's angle of the exact design (exact pi), where either magnitude lies above
// -60 dB.
double ListingReadBackChangeDb(const Cascade& listed, const Cascade& exact);

// The largest change of the magnitude, in dB, from `exact` to `changed` on the same grid and above
// the same -60 dB: what an edited listing read back changes against the design it was listed from.
// Infinite where `changed` has no finite, nonzero gain.
double MagnitudeChangeDb(const Cascade& changed, const Cascade& exact);

// Whether a command ends with the sweep. The window always sweeps; the design command skips it for
// the forms that print no response (the listing, the log, the exports, which sweep for themselves
// what they need).
enum class SweepStep { Run, Skip };

// The design step: checks the request (FailedChecksOf, any order from 1 to 40), designs its exact
// cascade (DesignCascade), decides
// its stability and sweeps its response on `scale` (ResponseScale::None sweeps nothing but still
// counts as swept). Reads and writes neither the design state nor the tables. A design or sweep
// that fails throws QuelbaError with what was done before kept in `result`.
void RunDesignStep(const DesignRequest& request, ResponseScale scale, CommandResult& result,
                   SweepStep sweep = SweepStep::Run);

// Calculate: reads the texts (RequestFromTexts) and checks them; a request that does not convert
// (QuelbaError) or that the checks refuse (`refused`) changes nothing. Otherwise it writes them
// into the design state, designs, writes the listing (cleared
// first) and appends the log block, then sweeps the response on `scale`. A text that does not
// convert, and a design or sweep that fails, throw QuelbaError with what was done before kept.
void RunCalculate(const RequestTexts& texts, char decimalSeparator, ResponseScale scale, LineSink& listing,
                  LineSink& log, CommandResult& result, SweepStep sweep = SweepStep::Run);

// The steps of Calculate after the texts are read: the design step on the design state as it
// stands, with the tables filled from the cascade (SectionCount set; a design that fails leaves
// them cleared) before the listing and log block are written, when sinks are given (a caller that
// wants neither passes none and saves their cost), and before the sweep.
// The cascade in the result is the exact design (engine/Zpk.h); the tables, the listing, the log
// block and the sweep are the listing's sections (ListingCascade), as the window has always shown
// them. With OrderRule::Any an odd order is designed too, with empty tables and its exact design swept.
void RunDesign(char decimalSeparator, ResponseScale scale, LineSink* listing, LineSink* log, CommandResult& result,
               SweepStep sweep = SweepStep::Run, OrderRule orders = OrderRule::Even);

// RunDesign of a request given as values: the design state is written with it only once it has
// been designed (a design that fails leaves the state as it was, and the tables cleared).
void RunDesignOf(const DesignRequest& request, char decimalSeparator, ResponseScale scale, LineSink* listing,
                 LineSink* log, CommandResult& result, SweepStep sweep, OrderRule orders);

// Graph: reads the listing's lines into the tables and sweeps them at the sampling frequency of the
// design state, the last Calculate's that succeeded; before any, refuses with
// Msg::GraphBeforeDesign and reads nothing. `selectedType` is the filter type selected when the command runs (not the design
// that produced the listing): it decides the highest power. A listing that does not read throws
// QuelbaError before anything is swept.
void RunGraph(const std::vector<std::string>& lines, int selectedType, char decimalSeparator, ResponseScale scale,
              CommandResult& result, SweepStep sweep = SweepStep::Run);

// The highest power of a listing's sections for the design command, which has no type buttons to
// ask. With `type` given it is the type's; a coefficient line holding more values than such a
// section takes would be read only in part, so it is refused instead: QuelbaError names the first
// such line (counted from 1) and --type. Without a type the listing's own lines decide: 4 when one
// holds four or five values (band-pass and band-stop sections have five), else 2 (low-pass and
// high-pass sections both have three).
// `type`, when given, is one of the FilterKind codes.
int ListingHighestPower(const std::vector<std::string>& lines, char decimalSeparator, std::optional<int> type);

// Graph as the design command runs it on a listing file, with SampleFreq already read from --fs:
// the sampling frequency checked as Calculate checks it (refused with Msg::FrequencyPositive before
// anything is read), the listing read into the tables, the highest power from ListingHighestPower,
// then the sweep. The window's Graph stays RunGraph.
void RunListing(const std::vector<std::string>& lines, std::optional<int> type, char decimalSeparator,
                ResponseScale scale, CommandResult& result, SweepStep sweep = SweepStep::Run);

// The sweep Graph ends with: the response of the first `sectionCount` sections of the tables up to
// power `highestPower` at SampleFreq. Counts outside the tables throw "Range check error" and sweep
// nothing. With SweepStep::Skip only the counts are checked and kept.
void SweepTables(int highestPower, int sectionCount, ResponseScale scale, CommandResult& result,
                 SweepStep sweep = SweepStep::Run);
