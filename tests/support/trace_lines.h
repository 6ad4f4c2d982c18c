#pragma once
// The trace window's message memo and its procedure memo as lists of lines, as the trace
// procedures see them; the third memo keeps nothing.

#include "core/trace.h"

#include <QString>
#include <QStringList>

class TTraceLines : public TMsgHolderView {
public:
    void AddMsgLine(const QString &line) override { lines << line; }
    void AddPLine(const QString &line) override { procedureLines << line; }
    void AddKLine(const QString &) override {}
    QString KMemoText() const override { return {}; }
    bool TraceTicked() const override { return trace; }
    bool SQLTicked() const override { return false; }
    bool BeepTicked() const override { return false; }

    QStringList lines;
    QStringList procedureLines;
    bool trace = true;  // the window's trace tick
};
