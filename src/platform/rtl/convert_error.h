#pragma once
// A text that is not a valid number, date or time for the run-time library's parsers.

#include <stdexcept>

class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
