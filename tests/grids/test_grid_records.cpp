// A right press that opens the record behind a cell, on the grid and on an open cell editor:
// an objects column through the objects' module, a lookup-only column through its lookup.

#include "grid_fixture.h"

#include "data/data_modules.h"
#include "grids/db_grid_mouse.h"
#include "grids/grid_layout.h"
#include "grids/inplace_edit.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

namespace {

// A data module that notes the records it is asked to open.
class TNotingModule : public TQuorDBModule {
public:
    TNotingModule() : TQuorDBModule(nullptr, nullptr) {}
    void ShowRecord(qint64 Cod, const QString &FldName) override { opened << QStringLiteral("%1=%2").arg(FldName).arg(Cod); }
    QStringList opened;
};

class GridRecordTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        formerHook = SetGridShowRecordHook([this](TDataSource *source, const QString &field, qint64 code) {
            EXPECT_EQ(source, &lookup);
            lookups << QStringLiteral("%1=%2").arg(field).arg(code);
        });
    }
    void TearDown() override {
        ObjectsModule() = nullptr;
        SetGridShowRecordHook(formerHook);
        for (QWidget *popup : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu *>(popup))
                popup->close();
        GridTest::TearDown();  // the grid goes before the modules and their tables
    }
    // Objects of the documents in `owner`: COD, DENUMIRE (a lookup-only code column),
    // DENOBIECT (the objects column) and CodObiect.
    TFDMemTable *ShowObjects(QObject *owner) {
        auto *objects = new TFDMemTable(owner);
        TFieldDefData &code = objects->FieldDefs().Add(QStringLiteral("COD"), TFieldType::ftFMTBcd, 0);
        code.precision = 18;
        objects->FieldDefs().Add(QStringLiteral("DENUMIRE"), TFieldType::ftString, 40);
        objects->FieldDefs().Add(QStringLiteral("DENOBIECT"), TFieldType::ftString, 40);
        TFieldDefData &objectCode = objects->FieldDefs().Add(QStringLiteral("CodObiect"), TFieldType::ftFMTBcd, 0);
        objectCode.precision = 18;
        objects->CreateDataSet();
        for (int i = 1; i <= 3; ++i) {
            objects->Append();
            objects->FieldByName(QStringLiteral("COD"))->SetAsBcd(TBcd(i));
            objects->FieldByName(QStringLiteral("DENUMIRE"))->SetAsString(QStringLiteral("Client %1").arg(i));
            objects->FieldByName(QStringLiteral("DENOBIECT"))->SetAsString(QStringLiteral("Obiect %1").arg(i));
            objects->FieldByName(QStringLiteral("CodObiect"))->SetAsBcd(TBcd(100 + i));
            objects->Post();
        }
        objects->First();
        ShowGrid(objects);
        TQuorDBColumn *name = grid->QuorColumn(1);
        name->SetQuorButtonStyle(TQuorDBColumnButtonStyle::cbsLookupOnly);
        name->SetLookupSource(&lookup);
        name->SetPickList({QStringLiteral("[ShowRecord]"), QStringLiteral("CodeField=COD"),
                           QStringLiteral("LookupField=CODCLIENT")});
        TQuorDBColumn *object = grid->QuorColumn(2);
        object->SetFieldName(QStringLiteral("DENOBIECT"));
        object->SetQuorButtonStyle(TQuorDBColumnButtonStyle::cbsLookupOnly);
        return objects;
    }
    // Opens the editor on the cell (grid coordinates) and presses the right button on it.
    void RightPressOnEditor(int col, int row) {
        Click(col, row);
        grid->SetEditorMode(true);
        auto *editor = qobject_cast<TQuorDBGridInplaceEdit *>(grid->InplaceEditor());
        ASSERT_TRUE(editor && editor->isVisible());
        ASSERT_EQ(editor->EditStyle(), TEditStyle::esEllipsis);
        const QPoint at = editor->ButtonRect().ToQRect().center();
        QTest::mousePress(editor, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(editor, Qt::RightButton, Qt::NoModifier, at);
    }

    // Declared before the grid's window goes (TearDown): the tables outlive the grid.
    TNotingModule documents, objects;
    QObject noModule;
    TDataSource lookup;
    QStringList lookups;
    TGridShowRecordHook formerHook;
};

}  // namespace

TEST_F(GridRecordTest, RightPressOnAnOpenEditorOpensTheRecordBehindTheCell) {
    ShowObjects(&documents);
    QMenu own;
    TQuorGridLayout *layout = GridLayout(grid);
    layout->PopupMenu = &own;

    // The objects column: the objects' module opens the current record's object.
    ObjectsModule() = &objects;
    RightPressOnEditor(3, 2);
    EXPECT_EQ(objects.opened, QStringList{QStringLiteral("CodObiect=102")});
    EXPECT_TRUE(lookups.isEmpty());
    QApplication::processEvents();
    EXPECT_EQ(layout->PopupMenu.data(), &own) << "the grid's menu comes back after the press";

    // The module that owns the grid's data opens nothing while it has no browsing master;
    // without an objects' module nothing opens either.
    ObjectsModule() = &documents;
    RightPressOnEditor(3, 3);
    ObjectsModule() = nullptr;
    RightPressOnEditor(3, 1);
    EXPECT_TRUE(documents.opened.isEmpty());
    EXPECT_EQ(objects.opened.size(), 1);

    // A lookup-only code column: its lookup opens the record of the code.
    RightPressOnEditor(2, 3);
    EXPECT_EQ(lookups, QStringList{QStringLiteral("CODCLIENT=3")});
}

TEST_F(GridRecordTest, TheEditorOpensNothingOverDataOfNoModule) {
    ShowObjects(&noModule);
    ObjectsModule() = &objects;
    RightPressOnEditor(3, 2);
    RightPressOnEditor(2, 2);
    EXPECT_TRUE(objects.opened.isEmpty());
    EXPECT_TRUE(lookups.isEmpty());
}

TEST_F(GridRecordTest, RightPressOnAnObjectsCellOfTheGridUsesTheObjectsModule) {
    ShowObjects(&documents);
    ObjectsModule() = &objects;
    Click(3, 3, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(objects.opened, QStringList{QStringLiteral("CodObiect=101")})
        << "the right button does not move the record: the code is the current record's";
    EXPECT_TRUE(lookups.isEmpty());
}
