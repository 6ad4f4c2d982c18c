/*
 * Keeps the progress text and gauge values apart from any window. StartPhase resets the counter
 * and range, and Step counts one item but moves the gauge only once the counter has run more than
 * ProgressStep past the last position.
 */
#include "controls/dialogs/progress_model.h"

#include "platform/rtl/string_helpers.h"

#include <algorithm>

void TProgressModel::StartPhase(const QString &Message, int Min, int Max) {
    ProgressCounter = Min;
    OrigMess = Trim(Message);
    Text = OrigMess;
    if (Max > 2)
        Text += u'(' + QString::number(Max) + u')';
    // With a negative bound the range and position stay as they were, though the counter and text
    // are still set.
    if (Min < 0 || Max < 0)
        return;
    GaugeMin = Min;
    GaugeMax = Max;
    GaugePos = Min;
    // Gauge units per five pixels: with Max 666 the step is 10, so the gauge moves at the 11th
    // item past its position.
    ProgressStep = GaugeMax * 5.0 / GaugeWidth;
}

bool TProgressModel::Step(const QString &Message) {
    ++ProgressCounter;
    if (Message != QStringLiteral(" ")) {
        Text = Counted(Trim(Message));
        return MoveGauge();
    }
    if (!MoveGauge())
        return false;
    if (GaugeMax > 2)
        Text = Counted(OrigMess);
    return true;
}

QString TProgressModel::Counted(const QString &message) const {
    if (GaugeMax <= 2)
        return message;
    return message + u'(' + QString::number(ProgressCounter) + u'/' + QString::number(GaugeMax) + u')';
}

bool TProgressModel::MoveGauge() {
    if (ProgressCounter - GaugePos <= ProgressStep)
        return false;
    GaugePos = std::clamp(ProgressCounter, GaugeMin, std::max(GaugeMin, GaugeMax));
    return true;
}
