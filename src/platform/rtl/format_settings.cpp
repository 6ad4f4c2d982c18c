#include "platform/rtl/format_settings.h"

TFormatSettings TFormatSettings::Run() {
    TFormatSettings s;
    s.ThousandSeparator = u'.';
    s.DecimalSeparator = u',';
    s.DateSeparator = u'.';
    s.TimeSeparator = u':';
    s.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    s.LongDateFormat = QStringLiteral("dd mmmm yyyy");
    s.ShortTimeFormat = QStringLiteral("hh:nn:ss");
    s.LongTimeFormat = QStringLiteral("hh:nn:ss");
    s.TimeAMString = QStringLiteral("AM");
    s.TimePMString = QStringLiteral("PM");
    s.ShortMonthNames = {QStringLiteral("Ian"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
                         QStringLiteral("Mai"), QStringLiteral("Iun"), QStringLiteral("Iul"), QStringLiteral("Aug"),
                         QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Noi"), QStringLiteral("Dec")};
    s.LongMonthNames = {QStringLiteral("Ianuarie"), QStringLiteral("Februarie"), QStringLiteral("Martie"),
                        QStringLiteral("Aprilie"),  QStringLiteral("Mai"),       QStringLiteral("Iunie"),
                        QStringLiteral("Iulie"),    QStringLiteral("August"),    QStringLiteral("Septembrie"),
                        QStringLiteral("Octombrie"), QStringLiteral("Noiembrie"), QStringLiteral("Decembrie")};
    s.ShortDayNames = {QStringLiteral("Dum"), QStringLiteral("Lun"), QStringLiteral("Mar"), QStringLiteral("Mie"),
                       QStringLiteral("Joi"), QStringLiteral("Vin"), QStringLiteral("Sam")};
    s.LongDayNames = {QStringLiteral("Duminica"), QStringLiteral("Luni"),   QStringLiteral("Marti"),
                      QStringLiteral("Miercuri"), QStringLiteral("Joi"),    QStringLiteral("Vineri"),
                      QStringLiteral("Sambata")};
    s.TwoDigitYearCenturyWindow = 50;
    return s;
}

TFormatSettings &FormatSettings() {
    // Made on first use, so no formatter can run before the values exist.
    static TFormatSettings settings = TFormatSettings::Run();
    return settings;
}

void SetRunFormatSettings() { FormatSettings() = TFormatSettings::Run(); }
