#pragma once
// The trace window's message memo as a list of lines, as the trace procedures see it; its other
// memos keep nothing.

#include "core/trace.h"

#include <QString>
#include <QStringList>

class TTraceLines : public TMsgHolderView {
public:
    void AddMsgLine(const QString &line) override { lines << line; }
    void AddPLine(const QString &) override {}
    void AddKLine(const QString &) override {}
    QString KMemoText() const override { return {}; }
    bool TraceTicked() const override { return trace; }
    bool SQLTicked() const override { return false; }
    bool BeepTicked() const override { return false; }

    QStringList lines;
    bool trace = true;  // the window's trace tick
};
