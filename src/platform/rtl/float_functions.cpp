#include "platform/rtl/float_functions.h"

#include <cmath>
#include <limits>

namespace {

long long ToInt64OrIndefinite(double whole) {
    // 2^63 is exactly representable; every double below it fits.
    constexpr double limit = 9223372036854775808.0;
    if (std::isnan(whole) || whole >= limit || whole < -limit) return std::numeric_limits<long long>::min();
    return static_cast<long long>(whole);
}

}  // namespace

long long Round(double value) {
    if (!std::isfinite(value)) return std::numeric_limits<long long>::min();
    const double floor = std::floor(value);
    const double diff = value - floor;  // exact for doubles
    double whole = floor;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0)) whole = floor + 1;
    return ToInt64OrIndefinite(whole);
}

long long Trunc(double value) { return ToInt64OrIndefinite(std::trunc(value)); }

double Int(double value) { return std::trunc(value); }

double Frac(double value) { return value - std::trunc(value); }
