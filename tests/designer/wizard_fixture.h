#pragma once
// What the wizard tests share: the program folder and the configuration folder in a scratch
// folder, a main form, the wizard installed, and pick lists answered by key.

#include "controls/dialogs/pick_list.h"
#include "controls/forms/base_form.h"
#include "controls/modal_answer.h"
#include "controls/themes/image_source.h"
#include "core/persistence.h"
#include "designer/wizard_recording.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"
#include "platform/widgets/form.h"
#include "platform/widgets/program_switches.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

class WizardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        ProgramSwitches().Reset();
        ProgramSwitches().InteractiveMode = true;  // messages and input boxes reach their hooks
        SetProgramDirOverride(scratch.path());
        oldConfigDir = ConfigDir;
        ConfigDir = scratch.path() + "/";
        main = std::make_unique<TForm>();
        main->setGeometry(0, 0, 900, 700);
        SetMainForm(main.get());
        InstallWizardRecording();
    }
    void TearDown() override {
        SetMainForm(nullptr);
        ConfigDir = oldConfigDir;
        ClearProgramDirOverride();
        ProgramSwitches().Reset();
    }

    // A template file with rows of Name, Type, Label, Value, IsDefault, IsModify at Order
    // 5, 7, 9 ...
    struct Row {
        QString name;
        int type;
        QString label;
        QString value;
        int isDefault;
        int isModify;
    };
    static void WriteTemplate(const QString &file, const QList<Row> &rows) {
        TFDMemTable table;
        table.FieldDefs().Add("Order", TFieldType::ftInteger);
        table.FieldDefs().Add("Name", TFieldType::ftString, 100);
        table.FieldDefs().Add("Type", TFieldType::ftInteger);
        table.FieldDefs().Add("Label", TFieldType::ftString, 50);
        table.FieldDefs().Add("Value", TFieldType::ftString, 100);
        table.FieldDefs().Add("IsDefault", TFieldType::ftInteger);
        table.FieldDefs().Add("IsModify", TFieldType::ftInteger);
        table.CreateDataSet();
        int order = 5;
        for (const Row &row : rows) {
            table.AppendRecord({order, row.name, row.type, row.label, row.value, row.isDefault, row.isModify});
            order += 2;
        }
        ForceDirectories(ExtractFilePath(file));
        table.SaveToFile(file);
    }
    // The rows of a template file as "Order Name Type Label Value IsDefault IsModify".
    static QStringList ReadTemplate(const QString &file) {
        TFDMemTable table;
        table.LoadFromFile(file);
        table.SetIndexFieldNames("Order");
        QStringList rows;
        for (table.First(); !table.Eof(); table.Next()) {
            QStringList values;
            for (int i = 0; i < table.FieldCount(); ++i)
                values << table.Fields(i)->AsString();
            rows << values.join(' ');
        }
        return rows;
    }

    QTemporaryDir scratch;
    QString oldConfigDir;
    std::unique_ptr<TForm> main;
};

// Chooses line `line` of the next pick list by key (0 is "...cancel...", preselected).
inline void ChooseLine(int line) {
    WhenShown<TQuorListDialogFrm>([line](TQuorListDialogFrm *list) {
        for (int i = 0; i < line; ++i)
            QTest::keyClick(list->Grid, Qt::Key_Down);
        QTest::keyClick(list->Grid, Qt::Key_Return);
    });
}
