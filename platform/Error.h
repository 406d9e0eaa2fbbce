#pragma once

#include <stdexcept>
#include <string>

// The one error type of the program, whatever failed: a conversion, a floating-point fault in the
// design or the sweep, a listing that does not read, a file that cannot be written. Its message is
// the exact text the user sees, so the window and the command can show it as it stands.
class QuelbaError : public std::runtime_error {
public:
    explicit QuelbaError(const std::string& message) : std::runtime_error(message) {}
};

inline constexpr const char* kMsgDivByZero = "Floating point division by zero";
inline constexpr const char* kMsgInvalidOp = "Invalid floating point operation";
inline constexpr const char* kMsgOverflow = "Floating point overflow";
inline constexpr const char* kMsgRangeCheck = "Range check error";
