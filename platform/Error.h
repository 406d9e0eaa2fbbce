#pragma once

#include "platform/Messages.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The one error type of the program, whatever failed: a conversion, a floating-point fault in the
// design or the sweep, a listing that does not read, a file that cannot be written. It carries the
// catalogue's code and the values of the message (platform/Messages.h); what() is the message's
// text exactly as the user sees it, so the command prints it as it stands and the window looks its
// translation up by the code.
class QuelbaError : public std::runtime_error {
public:
    explicit QuelbaError(Message message) : std::runtime_error(message.Text()), message_(std::move(message)) {}
    explicit QuelbaError(Msg code, std::vector<std::string> arguments = {})
        : QuelbaError(Message{code, std::move(arguments)}) {}

    const Message& message() const { return message_; }
    Msg code() const { return message_.code; }

private:
    Message message_;
};
