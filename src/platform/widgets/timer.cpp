#include "platform/widgets/timer.h"

TTimer::TTimer(QObject *owner) : QObject(owner) {
    connect(&timer_, &QTimer::timeout, this, &TTimer::OnTimer);
    Update();
}

void TTimer::SetInterval(int ms) {
    if (ms == interval_)
        return;
    interval_ = ms;
    Update();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Update();
}

void TTimer::Update() {
    timer_.stop();
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
}
