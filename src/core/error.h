// The one error type of the project: what() is exactly the text the user or the
// caller is meant to see.
#pragma once

#include <stdexcept>
#include <string>

namespace kestrova {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace kestrova
