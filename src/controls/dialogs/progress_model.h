#pragma once
// What the progress window shows, kept apart from the window: the message line with its
// counter, the gauge's range and position, and when a step is worth a repaint.

#include <QString>

struct TProgressModel {
    // The gauge's width in pixels: a step repaints the gauge only after about five pixels.
    static constexpr int GaugeWidth = 333;

    QString OrigMess;                    // the phase message, trimmed
    QString Text = QStringLiteral("Engage...");  // the message line
    int ProgressCounter = 0;
    double ProgressStep = 0;
    int GaugeMin = 0;
    int GaugeMax = 100;
    int GaugePos = 0;

    // A phase: the message (with "(Max)" when Max is above 2) and, when neither bound is
    // negative, the gauge's range.
    void StartPhase(const QString &Message, int Min, int Max);
    // One step. A message of one blank keeps the phase message and rewrites the line only when
    // the gauge moves. Answers true when the gauge moved.
    bool Step(const QString &Message);

private:
    QString Counted(const QString &message) const;
    bool MoveGauge();
};
