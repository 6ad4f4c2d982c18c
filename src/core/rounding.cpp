#include "core/rounding.h"

#include <cmath>

#include "platform/rtl/format_float.h"

double RoundHalf(double x) {
    const double sign = x >= 0 ? 1.0 : -1.0;
    const double magnitude = x * sign;
    const double whole = std::trunc(magnitude);
    const double up = magnitude - whole >= 0.5 ? 1.0 : 0.0;
    return sign * (whole + up);
}

double RoundDec(int decimals, double x) {
    if (std::fabs(x) < 1e-10)
        return 0;
    x += x >= 0 ? 1e-10 : -1e-10;
    const double whole = std::trunc(x);
    const double scale = std::pow(10.0, decimals);
    return whole + RoundHalf((x - whole) * scale) / scale;
}

QString FloatToText(double x) {
    const QString format = x != std::trunc(x) ? QStringLiteral("0.##########") : QStringLiteral("0");
    return FormatFloat(format, x);
}
