/*
 * Builds the in-memory table and window that the data-aware control tests share. SetUp fixes
 * format settings, switches, text modules and a working month of 7/2025, then defines the table,
 * binds a data source to it, and makes a window with a spare edit near its lower right. FillOneRow
 * appends and posts one record, while Show, Enter and Leave move activation and focus as a user
 * would. TearDown frees the window before the data source.
 */
#include "db_fixture.h"

#include "controls/themes/image_source.h"
#include "core/shared_records.h"
#include "core/text_modules.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/form.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

// Closing and clearing first lets a table that was already defined be redefined.
void DefineEditTable(TFDMemTable &table) {
    table.Close();
    table.FieldDefs().Clear();
    table.FieldDefs().Add(QStringLiteral("NUME"), TFieldType::ftString, 20);
    table.FieldDefs().Add(QStringLiteral("NR"), TFieldType::ftInteger);
    table.FieldDefs().Add(QStringLiteral("VALOARE"), TFieldType::ftFloat);
    TFieldDefData &amount = table.FieldDefs().Add(QStringLiteral("SUMA"), TFieldType::ftFMTBcd, 2);
    amount.precision = 10;
    amount.scale = 2;
    table.FieldDefs().Add(QStringLiteral("DATA"), TFieldType::ftDate);
    table.FieldDefs().Add(QStringLiteral("MOMENT"), TFieldType::ftDateTime);
    table.FieldDefs().Add(QStringLiteral("ACTIV"), TFieldType::ftBoolean);
    table.FieldDefs().Add(QStringLiteral("TIP"), TFieldType::ftString, 5);
    table.FieldDefs().Add(QStringLiteral("NOTE"), TFieldType::ftMemo);
    table.CreateDataSet();
    // The masks are set on the created fields, so this step follows CreateDataSet.
    table.FieldByName(QStringLiteral("DATA"))->SetEditMask(QStringLiteral("!99/99/9999;1;_"));
    table.FieldByName(QStringLiteral("MOMENT"))->SetEditMask(QStringLiteral("!99/99/9999 99:99;1;_"));
}

void DBControlsTest::SetUp() {
    SetRunFormatSettings();
    ProgramSwitches().Reset();
    ProgramSwitches().InteractiveMode = true;
    CreateFrameworkTextModules();
    WorkingMonth = 7;
    WorkingYear = 2025;
    DefineEditTable(table);
    source = std::make_unique<TQuorDBDataSource>(&sourceOwner);
    source->SetDataSet(&table);
    window = std::make_unique<TForm>();
    window->resize(420, 320);
    // Spare has the window as its parent, so it is freed along with the window.
    spare = new QLineEdit(window.get());
    spare->setObjectName(QStringLiteral("Spare"));
    spare->setGeometry(300, 290, 100, 20);
}

void DBControlsTest::TearDown() {
    // Controls on the window are released before the data source they may be bound to.
    window.reset();
    source.reset();
    ProgramSwitches().Reset();
    FreeFrameworkTextModules();
}

void DBControlsTest::FillOneRow() {
    table.Append();
    table.FieldByName(QStringLiteral("NUME"))->SetAsString(QStringLiteral("Popescu"));
    table.FieldByName(QStringLiteral("NR"))->SetAsInteger(7);
    table.FieldByName(QStringLiteral("VALOARE"))->SetAsFloat(1.5);
    table.FieldByName(QStringLiteral("SUMA"))->SetAsBcd(TBcd::Parse(QStringLiteral("100.50")));
    table.FieldByName(QStringLiteral("DATA"))->SetAsDate(QDate(2024, 3, 5));
    table.FieldByName(QStringLiteral("MOMENT"))->SetAsDateTime(QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    table.FieldByName(QStringLiteral("ACTIV"))->SetAsBoolean(true);
    table.FieldByName(QStringLiteral("TIP"))->SetAsString(QStringLiteral("2"));
    table.FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("note"));
    table.Post();
    // After Post, the cursor is moved back to the single row.
    table.First();
}

void DBControlsTest::Show() {
    window->show();
    window->activateWindow();
    // A failed ASSERT in a void helper stops only this helper, and the test body keeps running.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void DBControlsTest::Enter(QWidget *control) {
    // Qt gives keyboard focus only within the active window, so the window is activated first if
    // needed.
    if (!QApplication::activeWindow())
        window->activateWindow();
    control->setFocus(Qt::TabFocusReason);
    // A compound control may pass focus to a child, which also counts as entered.
    ASSERT_TRUE(control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()));
}

void DBControlsTest::Leave() { spare->setFocus(Qt::TabFocusReason); }

QString DBControlsTest::FieldText(const QString &field) const { return table.FieldByName(field)->AsString(); }
