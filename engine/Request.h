#pragma once

#include "engine/DesignRequest.h"
#include "platform/Messages.h"

#include <string>
#include <vector>

// A Calculate request as the window's controls hold it: which buttons are selected and the texts
// of the fields. The window and the command both build one and run it through the same steps.
struct RequestTexts {
    int filterType = 0; // selected type button, 0..3; -1 when none is selected
    int approx = 0;     // selected approximation (Approximation, 0..4); -1 when none is selected
    std::string sample; // sampling frequency
    std::string order;
    std::string ripple; // percent, read only for Chebyshev type I and elliptic
    std::string freq1;
    std::string freq2;  // read only for band-pass and band-stop
    // Stop-band attenuation in dB, read only for Chebyshev type II and elliptic; blank reads as 0,
    // which the checks refuse with their own message.
    std::string attenuation = {};
    // The ripple in dB instead of percent (the design command's --ripple-db); read in place of
    // `ripple` when not blank.
    std::string rippleDb = {};
};

// The texts as a request, converted in this order: sample, order, ripple (for Chebyshev type I and
// elliptic; 0 otherwise), attenuation (for Chebyshev type II and elliptic; 0 otherwise or blank),
// f1, f2 (for the band types; f1 otherwise). A type or family of -1 (no button selected) is the
// design state's. A text that does not convert throws QuelbaError with the conversion message.
DesignRequest RequestFromTexts(const RequestTexts& texts, char decimalSeparator);

// Writes the design state from the texts, all or nothing: a text that does not convert throws
// before anything is written.
void ReadRequest(const RequestTexts& texts, char decimalSeparator);

// Which orders a request may take: the window's form, its listing and its design log hold second-
// and fourth-order sections, so even orders from 2 to 40; every other output takes any order from
// 1 to 40 (an odd low-pass or high-pass ends in one first-order section).
enum class OrderRule { Even, Any };

// The messages of every failing check of the request, in order; empty when it may be designed.
// An edge is above Nyquist when it lies on or past half the rate on the axis of either design, the
// exact one or the listing's, whose angles use PiF: so no design is ever delivered unstable for it.
std::vector<Message> FailedChecksOf(const DesignRequest& request, OrderRule orders = OrderRule::Even);

// The failed checks as the user is shown them. A rate of 0 or below fails the Nyquist check and,
// with it, the edges' "greater than zero" check, neither of which says what is wrong: the sampling
// frequency's own message (RatePositive) stands in their place, and an edge that is itself not
// above zero is still named.
std::vector<Message> WithRateMessage(const std::vector<Message>& failed, const DesignRequest& request);

// The percent a ripple of `db` decibels means: both name the ratio x of the lowest to the highest
// pass-band gain, x = 10^(-db/20) = 1 - percent/100.
double RipplePercentFromDb(double db);

// The decibels of a ripple in percent, -20 log10(1 - percent/100).
double RippleDbFromPercent(double percent);

