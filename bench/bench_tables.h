#pragma once
// What the table-file benchmarks share: a stopwatch and a column definition in one call.

#include "platform/data/fds_file.h"

#include <chrono>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline TFieldDefData Field(const char *name, TFieldType type, int size = 0, int precision = 0) {
    TFieldDefData field;
    field.name = QString::fromLatin1(name);
    field.type = type;
    field.size = size;
    field.precision = precision;
    return field;
}

}  // namespace bench
