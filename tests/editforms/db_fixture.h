#pragma once
// A shown, active window over an in-memory table with a field of each kind the data-aware
// controls bind to; the message dialog is scripted.

#include "data/data_sources.h"
#include "platform/data/memtable.h"
#include "platform/ui/seams.h"

#include <QString>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

// NUME string 20, NR integer, VALOARE float, SUMA exact decimal 10,2, DATA date ("99.99.9999"),
// MOMENT date-time ("99.99.9999 99:99"), ACTIV Boolean, TIP string 5, NOTE memo.
void DefineEditTable(TFDMemTable &table);

class DBControlsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One row: Popescu, 7, 1.5, 100.50, 05.03.2024, 05.03.2024 10:30, true, "2", "note".
    void FillOneRow();
    void Show();
    // Focus into the control as the user would with Tab, and out again to the spare edit.
    void Enter(QWidget *control);
    void Leave();
    QString FieldText(const QString &field) const;

    TFDMemTable table;
    QObject sourceOwner;  // the data source belongs to something, as a form's does
    std::unique_ptr<TQuorDBDataSource> source;
    std::unique_ptr<QWidget> window;
    QWidget *spare = nullptr;
    TScriptedMessageDlg dialogs;
};
