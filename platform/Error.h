#pragma once

#include <stdexcept>
#include <string>

// The one error type of the program. Its message is the exact text the user sees, so the window
// and the command can show it as it stands.
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const std::string& message) : std::runtime_error(message) {}
};

inline constexpr const char* kMsgDivByZero = "Floating point division by zero";
inline constexpr const char* kMsgInvalidOp = "Invalid floating point operation";
inline constexpr const char* kMsgOverflow = "Floating point overflow";
inline constexpr const char* kMsgRangeCheck = "Range check error";
