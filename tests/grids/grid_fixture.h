#pragma once
// A data grid over an in-memory table of invoices, shown offscreen in its own active window
// and driven by real key and mouse events.

#include "controls/forms/control_helpers.h"
#include "data/data_sources.h"
#include "grids/db_grid.h"
#include "platform/data/data_source.h"
#include "platform/data/memtable.h"
#include "platform/ui/seams.h"

#include <QPoint>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// Columns: COD (exact decimal, the multi-selection key), DENUMIRE (text), SUMA (exact
// decimal 10,2), VALOARE (float), DATA (date with the "99.99.9999" mask).
void DefineInvoiceTable(TFDMemTable &table);
// Appends rows (code, name, amount text, value, date).
void AddInvoice(TFDMemTable &table, long long code, const QString &name, const QString &amount, double value,
                const QDate &date);

// A recorder that records, with the form name "FrmFacturi", and keeps the lines it is given.
class TLinesRecorder : public TActionRecorder {
public:
    bool Recording() const override { return true; }
    QString WizFormName(const QWidget *) const override { return QStringLiteral("FrmFacturi"); }
    QString WizExecuteFormPrefix(const QWidget *) const override { return QStringLiteral("  ExecuteForm(Aliases.QRX,'"); }
    void AddLine(const QString &line) override { lines << line; }
    QStringList lines;
};

class GridTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the window and the grid over `table` with its five columns and shows it.
    void ShowGrid(TDataSet *dataSet);
    // The table with five invoices: codes 1..5 (Popescu, Ionescu, Alfa Beta, Zeta, Pop).
    void FillInvoices();
    // The columns as COD | selector "SEL" | DENUMIRE | SUMA, VALOARE (secondary) | DATA, laid
    // out; answers the selector.
    TQuorDBColumn *AddSelectorAfterCode();

    // Real input: keys go to the widget that has the focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void Type(const QString &text);
    QWidget *KeyTarget() const;
    // Grid coordinates (indicator column 0, title row 0).
    QPoint CellCenter(int col, int row) const;
    void Click(int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton);
    QString EditorText() const;
    bool EditorVisible() const;
    QString FieldText(const QString &field) const;

    TFDMemTable table;
    std::unique_ptr<TQuorDBDataSource> source;
    std::unique_ptr<QWidget> window;
    TQuorDBGrid *grid = nullptr;
    TScriptedMessageDlg dialogs;
};
