#pragma once
// Runs a test as on a machine set to another time zone ("UTC", "Europe/Bucharest"): TZ is
// set for the process and put back at the end. Qt's local time follows TZ at once.

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

class TMachineTimeZone {
public:
    explicit TMachineTimeZone(const char *zone)
        : hadZone_(qEnvironmentVariableIsSet("TZ")), previous_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~TMachineTimeZone() {
        if (hadZone_)
            qputenv("TZ", previous_);
        else
            qunsetenv("TZ");
        tzset();
    }
    TMachineTimeZone(const TMachineTimeZone &) = delete;
    TMachineTimeZone &operator=(const TMachineTimeZone &) = delete;

private:
    bool hadZone_;
    QByteArray previous_;
};
