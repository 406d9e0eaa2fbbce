#pragma once

#include <string>
#include <vector>

// A Calculate request as the window's controls hold it: which buttons are selected and the texts
// of the fields. The window and the command both build one and run it through the same steps.
struct RequestTexts {
    int filterType = 0; // selected type button, 0..3; -1 when none is selected
    int approx = 0;     // selected approximation button, 0..1; -1 when none is selected
    std::string sample; // sampling frequency
    std::string order;
    std::string ripple; // read only for Chebyshev
    std::string freq1;
    std::string freq2;  // read only for band-pass and band-stop
};

// Writes the design state from the texts in this order: FilterType, Approx, SampleFreq,
// FilterOrder, Ripple (0 first, then the text for Chebyshev), FreqLow, FreqHigh (FreqLow first,
// then the text for the band types). A text that does not convert throws QuelbaError with the
// conversion message; the variables written before it keep their new values.
void ReadRequest(const RequestTexts& texts, char decimalSeparator);

// Checks the design state and returns the messages of every failing check, in order; empty when
// the request may be designed.
std::vector<std::string> FailedChecks();

// Runs the design for the design state: DesignFilter with the edges normalised as 2*f / SampleFreq.
void DesignFromState();

inline constexpr const char* kMsgAboveNyquist = "Частоты не могут быть больше половины частоты дискретизации";
inline constexpr const char* kMsgEdgeOrder = "Нижняя частота не может быть больше верхней";
inline constexpr const char* kMsgRippleTooBig = "Пульсации не могут быть больше 99%";
inline constexpr const char* kMsgOrderRange = "Порядок фильтра должен быть чётным числом от 2 до 40";
inline constexpr const char* kMsgFreqPositive = "Частоты должны быть больше нуля";
inline constexpr const char* kMsgRipplePositive = "Пульсации должны быть больше 0%";
