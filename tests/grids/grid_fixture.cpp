#include "grid_fixture.h"

#include "controls/themes/image_source.h"
#include "core/text_modules.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/form.h"
#include "platform/widgets/inplace_edit.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QTest>

void DefineInvoiceTable(TFDMemTable &table) {
    table.Close();
    table.FieldDefs().Clear();
    TFieldDefData &code = table.FieldDefs().Add(QStringLiteral("COD"), TFieldType::ftFMTBcd, 0);
    code.precision = 18;
    table.FieldDefs().Add(QStringLiteral("DENUMIRE"), TFieldType::ftString, 40);
    TFieldDefData &amount = table.FieldDefs().Add(QStringLiteral("SUMA"), TFieldType::ftFMTBcd, 2);
    amount.precision = 10;
    amount.scale = 2;
    table.FieldDefs().Add(QStringLiteral("VALOARE"), TFieldType::ftFloat);
    table.FieldDefs().Add(QStringLiteral("DATA"), TFieldType::ftDate);
    table.CreateDataSet();
    table.FieldByName(QStringLiteral("DATA"))->SetEditMask(QStringLiteral("!99/99/9999;1;_"));
}

void AddInvoice(TFDMemTable &table, long long code, const QString &name, const QString &amount, double value,
                const QDate &date) {
    table.Append();
    table.FieldByName(QStringLiteral("COD"))->SetAsBcd(TBcd(code));
    table.FieldByName(QStringLiteral("DENUMIRE"))->SetAsString(name);
    table.FieldByName(QStringLiteral("SUMA"))->SetAsBcd(TBcd::Parse(amount));
    table.FieldByName(QStringLiteral("VALOARE"))->SetAsFloat(value);
    table.FieldByName(QStringLiteral("DATA"))->SetAsDate(date);
    table.Post();
}

void GridTest::SetUp() {
    SetRunFormatSettings();
    ProgramSwitches().Reset();
    ProgramSwitches().InteractiveMode = true;
    CreateFrameworkTextModules();
}

void GridTest::TearDown() {
    window.reset();
    source.reset();
    ProgramSwitches().Reset();
    FreeFrameworkTextModules();
}

void GridTest::FillInvoices() {
    DefineInvoiceTable(table);
    AddInvoice(table, 1, QStringLiteral("Popescu"), QStringLiteral("100.50"), 1.5, QDate(2024, 3, 1));
    AddInvoice(table, 2, QStringLiteral("Ionescu"), QStringLiteral("20.00"), 2.25, QDate(2024, 3, 5));
    AddInvoice(table, 3, QStringLiteral("ALFA BETA"), QStringLiteral("3.10"), 3, QDate(2024, 3, 9));
    AddInvoice(table, 4, QStringLiteral("Zeta"), QStringLiteral("4.00"), 4, QDate(2024, 3, 12));
    AddInvoice(table, 5, QStringLiteral("POP"), QStringLiteral("5.55"), 5, QDate(2024, 3, 15));
    table.First();
}

void GridTest::ShowGrid(TDataSet *dataSet) {
    window = std::make_unique<TForm>();
    window->resize(520, 260);
    source = std::make_unique<TQuorDBDataSource>();
    source->SetDataSet(dataSet);
    grid = new TQuorDBGrid(window.get());
    grid->setObjectName(QStringLiteral("GridFacturi"));
    grid->setGeometry(0, 0, 520, 260);
    const struct {
        const char *field;
        int width;
    } columns[] = {{"COD", 40}, {"DENUMIRE", 140}, {"SUMA", 80}, {"VALOARE", 70}, {"DATA", 90}};
    for (const auto &c : columns) {
        TQuorDBColumn *column = grid->QuorColumns()->Add();
        column->SetFieldName(QString::fromLatin1(c.field));
        column->SetWidth(c.width);
    }
    grid->SetDataSource(source.get());
    grid->InitForLoaded();
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    grid->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

QWidget *GridTest::KeyTarget() const {
    // A modal dialog that closed may leave the offscreen platform with no active window: the
    // grid's window takes the focus back as a user's click would give it.
    if (!QApplication::focusWidget()) {
        window->activateWindow();
        grid->setFocus(Qt::OtherFocusReason);
    }
    return QApplication::focusWidget() ? QApplication::focusWidget() : grid;
}

void GridTest::Key(Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(KeyTarget(), key, modifiers); }

void GridTest::Type(const QString &text) {
    for (const QChar ch : text)
        QTest::keyClick(KeyTarget(), ch.toLatin1());
}

QPoint GridTest::CellCenter(int col, int row) const { return grid->CellRect(col, row).ToQRect().center(); }

void GridTest::Click(int col, int row, Qt::KeyboardModifiers modifiers, Qt::MouseButton button) {
    QTest::mouseClick(grid->viewport(), button, modifiers, CellCenter(col, row));
}

QString GridTest::EditorText() const {
    const TInplaceEdit *editor = grid->InplaceEditor();
    return editor ? editor->Text() : QString();
}

bool GridTest::EditorVisible() const {
    const TInplaceEdit *editor = grid->InplaceEditor();
    return editor && editor->isVisible();
}

QString GridTest::FieldText(const QString &field) const { return table.FieldByName(field)->Text(); }

TQuorDBColumn *GridTest::AddSelectorAfterCode() {
    TMyDBGridColumns *columns = grid->QuorColumns();
    TQuorDBColumn *selector = columns->Add();
    selector->SetFieldName(QStringLiteral("SEL"));
    selector->SetIsSelector(true);
    selector->SetIndex(1);
    columns->QuorItems(3)->SetIsSecondary(true);
    columns->QuorItems(4)->SetIsSecondary(true);
    grid->InitForLoaded();
    return selector;
}
