// A failed call to the AI service, with the kind of failure, so that a screen can
// tell the user what went wrong without reading the error's text.
#pragma once

#include <string>

#include "core/error.h"

namespace kestrova {

enum class AiFailure {
    MissingKey,       // no usable key: nothing was sent
    NoAnswer,         // refused connection, time-out, HTTP error, unusable address
    UnreadableReply,  // an answer that is not a completion, or not the object asked for
    Cancelled,        // the caller asked the call to stop
};

class AiError : public Error {
public:
    AiError(AiFailure kind, const std::string& message) : Error(message), kind_(kind) {}
    AiFailure kind() const { return kind_; }

private:
    AiFailure kind_;
};

}  // namespace kestrova
