#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Cascade;

// Where the listing and the design log go: the window's memos, or plain lists of lines.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void Clear() = 0;
    virtual void Append(std::string_view line) = 0;
};

class LineList : public LineSink {
public:
    std::vector<std::string> lines;
    void Clear() override { lines.clear(); }
    void Append(std::string_view line) override { lines.emplace_back(line); }
};

// Digits after the decimal separator of a listed coefficient.
inline constexpr int kListingDecimals = 6;

// Working lines of the listing writer (the reader reuses MemoLine).
extern std::string MemoLine;
extern std::string OutLine;

// Clears `listing`, writes three lines per section (6 decimals) into it, and appends the request's
// header and the same sections (15 decimals) to `log`. Reads FilterType, Approx, FilterOrder,
// Ripple, SampleFreq, FreqLow, FreqHigh and the tables; sets CoefCount.
void WriteListing(LineSink& listing, LineSink& log, char decimalSeparator);

// The listing's lines of a cascade held as a value rather than in the tables: the lines WriteListing
// writes into the listing (a header per section, its A and B lines with six decimals, two blanks
// before each value), with highestPower + 1 values a line whatever the design state's type, so a
// band design's biquads list as three values a line. Clears `listing` first; writes nothing else.
void WriteCascadeListing(LineSink& listing, const Cascade& cascade, char decimalSeparator);

// The design log's file name, relative to the current directory.
inline constexpr const char* kDesignLogFile = "out.txt";

// Writes the whole log to "out.txt" in the current directory: Windows-1251, CR LF after every line.
// Throws QuelbaError "Cannot create file out.txt" or "Stream write error"; an earlier file is
// left as it was on failure.
void SaveDesignLog(const std::vector<std::string>& logLines);

// True for the characters a listed value may hold: the digits, the minus sign and the decimal
// separator.
bool IsNumberChar(char c, char decimalSeparator = ',');

// A listing's text as ReadListing takes it: split at its line feeds, a final line feed adding no
// line (an empty text has none). Other characters, a carriage return included, stay in their line.
std::vector<std::string> ListingLines(std::string_view text);

// Reads the coefficient lines of an edited listing into CoefA / CoefB and returns the number of "A"
// lines: the section count to plot. `lines` are the text's own lines, split by the caller at its
// line breaks (a trailing line break adds no line; display lines of a wrapping view must not be
// passed). A line starting with 'A' (resp. 'B') fills the next column of CoefA (resp. CoefB); its
// first two characters are dropped and its values, separated by characters with codes 0..32, fill
// rows 0, 1, ... Every other line, an empty one included, is skipped. Cells no value names keep
// their contents. Throws QuelbaError:
// - the conversion message for an empty or malformed value; the line's values before it stay
//   stored;
// - "Строка N: больше пяти коэффициентов" (N counted from 1) when the line holds a sixth token,
//   well-formed or not, before any character no value can start with; nothing of that line is
//   stored;
// - Msg::ListingTooManySections at the 21st "A" or 21st "B" line.
// Values stored before the error stay stored.
int ReadListing(const std::vector<std::string>& lines, char decimalSeparator);

// The number of values ReadListing scans on each of `lines`: 0 for a line it skips (one that starts
// with neither 'A' nor 'B') and for a coefficient line without values, up to 6 for a line it refuses
// for a sixth value. A malformed value counts as one, and the scan stops there as the reader's does.
std::vector<int> ListingValueCounts(const std::vector<std::string>& lines, char decimalSeparator);

