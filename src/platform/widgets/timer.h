#pragma once
// The window timer of the UI thread: Interval in milliseconds (default 1000), Enabled
// (default true), OnTimer. It ticks while Enabled is set and Interval is above 0; changing
// either restarts the count.

#include <QObject>
#include <QTimer>

class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject *owner = nullptr);

    int Interval() const { return interval_; }
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

signals:
    void OnTimer();

private:
    void Update();

    QTimer timer_;
    int interval_ = 1000;
    bool enabled_ = true;
};
