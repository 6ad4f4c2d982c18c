// The structure viewer over the test kind's configuration tables, offscreen: the lock file's
// paths (free, empty, ours, another computer's), saving a table, what closing removes, and
// view-only without "EditSAFT.Dat". Its picture goes to the gallery.

#include "decl/structure_viewer.h"
#include "decl/test_kind.h"

#include "controls/buttons/buttons.h"
#include "controls/forms/tab_control.h"
#include "controls/themes/image_source.h"
#include "core/persistence.h"
#include "core/text_modules.h"
#include "grids/db_column.h"
#include "grids/db_grid.h"
#include "platform/data/field.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "support/gallery.h"

namespace {

// Splits on CR LF, the line end the lock files use, and drops the empty piece after the final one;
// a file that cannot be opened gives an empty list, so a removed lock compares as no lines.
QStringList FileLines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Truncate empties an existing file first; on failure ASSERT_TRUE returns from this helper only,
// so the calling test goes on.
void WriteFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Each test gets a scratch declaration folder holding the test kind's tables; the viewer is opened
// on that kind, and dialogs records every message dialog instead of showing it.
class StructureViewer : public ::testing::Test {
protected:
    // The switches are reset before interactive mode is set, so nothing from an earlier test
    // carries over; the text modules exist before the kind is made.
    void SetUp() override {
        ASSERT_TRUE(scratch.IsValid());
        ProgramSwitches().Reset();
        ProgramSwitches().InteractiveMode = true;
        CreateFrameworkTextModules();
        kind = scratch.MakeKind();
        // The window keeps its layout there, not in the working folder.
        ConfigDir = scratch.DataDir() + QStringLiteral("/TST_CONFIG/");
        QDir().mkpath(ConfigDir);
    }
    // The form goes before the kind, since Init was given the kind's raw pointer; the rest undoes
    // SetUp in reverse order.
    void TearDown() override {
        form.reset();
        kind.reset();
        ConfigDir.clear();
        ProgramSwitches().Reset();
        FreeFrameworkTextModules();
    }
    void Open(bool editAllowed = true) {
        // The empty EditSAFT.Dat marker in the program folder is what allows editing; Open(false)
        // leaves it out, so the tables are only viewed.
        if (editAllowed)
            WriteFile(scratch.ProgramFolder() + "EditSAFT.Dat", "");
        form = std::make_unique<TFrmViewConfig>();
        form->Init(kind.get());
        form->show();
        // Lets the shown window lay itself out before the test looks at it.
        QApplication::processEvents();
    }
    // A table's lock sits beside the tables: Lock("Fields") is the data folder plus
    // "/TST_Fields.BLOCK", the path LockFileName must also give.
    QString Lock(const char *table) const { return scratch.DataDir() + "/TST_" + table + ".BLOCK"; }
    // The name a granted lock records, one per line, and what "@" stands for in the cases.
    QString Host() const { return QSysInfo::machineHostName(); }

    TDeclScratch scratch;
    std::unique_ptr<TTestKindFDSObj> kind;
    std::unique_ptr<TFrmViewConfig> form;
    TScriptedMessageDlg dialogs;
};

TEST_F(StructureViewer, ShowsTheThreeTablesReadOnly) {
    Open(false);
    ASSERT_EQ(form->PageControl->PageCount(), 3);
    EXPECT_EQ(form->windowTitle(), "CDS Viewer");
    EXPECT_EQ(form->GetCaption(), "Tabele de configurare ");
    // Every page must be read-only with Save and Edit off and must hold records; each column must
    // be sortable, and only TipFD may be hidden, with every visible column at least 100 wide.
    for (int page = 0; page < TFrmViewConfig::PageCount; ++page) {
        const auto &p = form->Page(page);
        EXPECT_EQ(p.Sheet->Caption(), TFrmViewConfig::TableName(page));
        EXPECT_TRUE(p.Grid->ReadOnly());
        EXPECT_FALSE(p.BSave->isEnabled());
        EXPECT_FALSE(p.BEdit->isEnabled()) << "without EditSAFT.Dat the tables are only viewed";
        EXPECT_GT(p.Table->RecordCount(), 0);
        for (int i = 0; i < p.Grid->QuorColumns()->Count(); ++i) {
            TQuorDBColumn *column = p.Grid->QuorColumn(i);
            EXPECT_TRUE(column->Sortable());
            if (column->Visible()) {
                EXPECT_GE(column->Width(), 100);
            }
            EXPECT_EQ(column->Visible(), column->FieldName() != "TipFD") << column->FieldName().toStdString();
        }
    }
    EXPECT_EQ(form->LockFileName(TFrmViewConfig::pgFields), Lock("Fields"));
    // Clicking Edit without the marker does nothing either.
    form->EditClick(TFrmViewConfig::pgTree);
    EXPECT_FALSE(QFile::exists(Lock("Tree")));
}

TEST_F(StructureViewer, LockPaths) {
    struct Case {
        const char *name;
        bool fileThere;
        QByteArray content;
        bool granted;
        QStringList linesAfterEdit;  // "@" stands for this computer
    };
    // A free, empty or own lock is granted and gets this host appended, so "ours", which already
    // holds one host line, holds two after Edit. Another host's lock is refused and left as it
    // was.
    const Case cases[] = {
        {"free", false, "", true, {"@"}},
        {"empty", true, "", true, {"@"}},
        {"ours", true, "@\r\n", true, {"@", "@"}},
        {"another computer", true, "ALTCALC\r\n", false, {"ALTCALC"}},
    };
    Open();
    const QString host = Host();
    auto withHost = [&](QStringList lines) {
        lines.replaceInStrings(QStringLiteral("@"), host);
        return lines;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Freeing the form lets go of the previous case's lock before the lock file is set up
        // afresh.
        form.reset();
        QFile::remove(Lock("Fields"));
        if (c.fileThere)
            WriteFile(Lock("Fields"), QString::fromUtf8(c.content).replace(u'@', host).toUtf8());
        form = std::make_unique<TFrmViewConfig>();
        form->Init(kind.get());
        form->show();
        // Dialogs are counted from here, so each case sees only its own.
        const qsizetype before = dialogs.Calls().size();

        form->EditClick(TFrmViewConfig::pgFields);
        const auto &p = form->Page(TFrmViewConfig::pgFields);
        EXPECT_EQ(FileLines(Lock("Fields")), withHost(c.linesAfterEdit));
        // A granted lock makes the grid editable, enables Save and disables Edit; a refused one
        // leaves all three as they were.
        EXPECT_EQ(form->HoldsLock(TFrmViewConfig::pgFields), c.granted);
        EXPECT_EQ(p.Grid->ReadOnly(), !c.granted);
        EXPECT_EQ(p.BSave->isEnabled(), c.granted) << "a refused lock leaves nothing to save";
        EXPECT_EQ(p.BEdit->isEnabled(), !c.granted);
        if (c.granted) {
            EXPECT_EQ(dialogs.Calls().size(), before);
        } else {
            ASSERT_EQ(dialogs.Calls().size(), before + 1);
            // The refusal message names the other host and carries the table's file stem as its
            // caption.
            EXPECT_TRUE(dialogs.Calls().last().text.contains("Editata acum de:"));
            EXPECT_TRUE(dialogs.Calls().last().text.contains("ALTCALC"));
            EXPECT_EQ(dialogs.Calls().last().caption, "TST_Fields");
            // Save is refused as well: the other computer's lock stays.
            form->SaveClick(TFrmViewConfig::pgFields);
            EXPECT_TRUE(QFile::exists(Lock("Fields")));
        }
        // The other pages are untouched.
        EXPECT_FALSE(QFile::exists(Lock("Tree")));
        EXPECT_FALSE(form->Page(TFrmViewConfig::pgTree).BSave->isEnabled());

        form->close();
        EXPECT_EQ(QFile::exists(Lock("Fields")), !c.granted) << "closing removes our lock, never another's";
    }
}

TEST_F(StructureViewer, ClosingDeletesOnlyItsOwnLocks) {
    // Types is held by another host before the window opens, so its Edit is refused while Tree's
    // is granted.
    WriteFile(Lock("Types"), "ALTCALC\r\n");
    Open();
    form->EditClick(TFrmViewConfig::pgTree);
    form->EditClick(TFrmViewConfig::pgTypes);
    ASSERT_TRUE(form->HoldsLock(TFrmViewConfig::pgTree));
    ASSERT_FALSE(form->HoldsLock(TFrmViewConfig::pgTypes));
    // Another computer takes the Fields lock while this window is open.
    WriteFile(Lock("Fields"), "ALTCALC2\r\n");

    // Closing must remove Tree's lock and leave untouched both the refused Types lock and the
    // Fields lock written later.
    form->close();
    EXPECT_FALSE(QFile::exists(Lock("Tree")));
    EXPECT_EQ(FileLines(Lock("Types")), QStringList{"ALTCALC"});
    EXPECT_EQ(FileLines(Lock("Fields")), QStringList{"ALTCALC2"});

    // A window freed without being closed lets its lock go the same way.
    form = std::make_unique<TFrmViewConfig>();
    form->Init(kind.get());
    form->show();
    form->EditClick(TFrmViewConfig::pgTree);
    ASSERT_TRUE(QFile::exists(Lock("Tree")));
    // Destroying the window without close() must release the lock just as closing does, and still
    // leave Types alone.
    form.reset();
    EXPECT_FALSE(QFile::exists(Lock("Tree")));
    EXPECT_TRUE(QFile::exists(Lock("Types")));

    // A lock another computer wrote over ours while we edited is theirs: it stays.
    form = std::make_unique<TFrmViewConfig>();
    form->Init(kind.get());
    form->show();
    form->EditClick(TFrmViewConfig::pgTree);
    ASSERT_TRUE(form->HoldsLock(TFrmViewConfig::pgTree));
    // The lock now names another host, so close must see that and leave the file in place.
    WriteFile(Lock("Tree"), "ALTCALC3\r\n");
    form->close();
    EXPECT_EQ(FileLines(Lock("Tree")), QStringList{"ALTCALC3"});
}

TEST_F(StructureViewer, SaveWritesTheTableInPlaceAndUnlocks) {
    Open();
    const QString file = scratch.DataDir() + "/TST_Tree.FDS";
    // Read only to make sure the table file is there before it is saved over.
    const QByteArray original = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(original.isEmpty());
    const auto &p = form->Page(TFrmViewConfig::pgTree);
    // Clicks go through the real buttons, unlike EditClick and SaveClick, so the states checked
    // below come from the click handlers themselves.
    const auto click = [](QWidget *button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); };
    // "Edit" makes the table editable and "Save" usable, once its click is over too.
    click(p.BEdit);
    EXPECT_FALSE(p.Grid->ReadOnly());
    EXPECT_TRUE(p.BSave->isEnabled());
    EXPECT_FALSE(p.BEdit->isEnabled());
    // The change is made on the kind's table directly and left unposted.
    TFDMemTable &tree = *kind->TblTree;
    tree.First();
    tree.Edit();
    tree.FieldByName("Alias")->SetAsString(QStringLiteral("Antet schimbat"));
    // Left in edit mode, as the grid leaves a cell being typed: the save posts it.
    click(p.BSave);

    // Any dialog means the save went wrong, and its texts are printed to show why.
    EXPECT_TRUE(dialogs.Calls().isEmpty()) << dialogs.Texts().join('|').toStdString();
    TFDMemTable reread;
    reread.LoadFromFile(file);
    EXPECT_TRUE(ColumnTexts(reread, "Alias").contains("Antet schimbat"));
    // After the save only .FDS files may remain in the data folder, so the lock and any file used
    // on the way must be gone.
    const QStringList left = QDir(scratch.DataDir()).entryList(QDir::Files);
    for (const QString &name : left)
        EXPECT_TRUE(name.endsWith(".FDS")) << "nothing but table files remains: " << name.toStdString();
    EXPECT_FALSE(QFile::exists(Lock("Tree")));
    EXPECT_TRUE(p.Grid->ReadOnly());
    EXPECT_FALSE(p.BSave->isEnabled());
    EXPECT_TRUE(p.BEdit->isEnabled());
}

TEST_F(StructureViewer, FailedSaveKeepsEditingAndTheLock) {
    Open();
    const QString file = scratch.DataDir() + "/TST_Fields.FDS";
    // A folder where the file should go: the rename cannot replace it.
    ASSERT_TRUE(QFile::remove(file));
    // Creates the table's path as a folder holding x, so that the folder is not empty.
    ASSERT_TRUE(QDir().mkpath(file + "/x"));
    form->EditClick(TFrmViewConfig::pgFields);
    form->SaveClick(TFrmViewConfig::pgFields);

    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_EQ(dialogs.Calls()[0].text, "Eroare la salvare");
    EXPECT_EQ(dialogs.Calls()[0].type, mtError);
    // A failed save keeps the lock, the lock file and an enabled Save, so the user can try again,
    // and it leaves the folder as it was.
    EXPECT_TRUE(form->HoldsLock(TFrmViewConfig::pgFields));
    EXPECT_TRUE(QFile::exists(Lock("Fields")));
    EXPECT_TRUE(form->Page(TFrmViewConfig::pgFields).BSave->isEnabled());
    EXPECT_TRUE(QFileInfo(file).isDir());
}

// The window is modal and frameless: its close box, Esc and Alt+F4 each end it, and closing
// lets its locks go.
TEST_F(StructureViewer, CloseBoxEscAndAltF4CloseTheModalWindow) {
    struct Way {
        const char *name;
        std::function<void(TFrmViewConfig &)> close;
    };
    // Keys go to the focused widget when it belongs to the viewer, and to the viewer itself
    // otherwise.
    const auto focused = [](TFrmViewConfig &viewer) -> QWidget * {
        QWidget *widget = QApplication::focusWidget();
        return widget && widget->window() == &viewer ? widget : &viewer;
    };
    const Way ways[] = {
        {"close box",
         [](TFrmViewConfig &viewer) {
             // Before it is clicked, the close box must be shown inside the window, no lower than
             // the title bar, and within 40 pixels of the right edge.
             ASSERT_TRUE(viewer.BClose && viewer.BClose->isVisible());
             const QRect box = viewer.BClose->geometry();
             EXPECT_TRUE(viewer.rect().contains(box));
             EXPECT_LE(box.bottom(), viewer.TitleBar()->geometry().bottom() + 1) << "in the title bar";
             EXPECT_GE(box.right(), viewer.width() - 40) << "at its right end";
             QTest::mouseClick(viewer.BClose, Qt::LeftButton, {}, viewer.BClose->rect().center());
         }},
        {"Esc", [&](TFrmViewConfig &viewer) { QTest::keyClick(focused(viewer), Qt::Key_Escape); }},
        {"Alt+F4", [&](TFrmViewConfig &viewer) { QTest::keyClick(focused(viewer), Qt::Key_F4, Qt::AltModifier); }},
    };
    // The marker lets Edit take the Tree lock, which each way of closing must then release.
    WriteFile(scratch.ProgramFolder() + "EditSAFT.Dat", "");
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        TFrmViewConfig viewer;
        viewer.Init(kind.get());
        bool acted = false;
        // A zero timer fires once ShowModal has started its loop, so the edit and the close both
        // happen inside the modal window.
        QTimer::singleShot(0, [&] {
            viewer.activateWindow();
            (void)QTest::qWaitForWindowActive(&viewer);
            viewer.EditClick(TFrmViewConfig::pgTree);
            EXPECT_TRUE(QFile::exists(Lock("Tree")));
            way.close(viewer);
            acted = true;
            // A window that stays open is closed here, so that the test goes on.
            QTimer::singleShot(0, &viewer, [&viewer] {
                if (viewer.isVisible())
                    viewer.SetModalResult(mrAbort);
            });
        });
        // Each way must end with mrCancel; the fallback's mrAbort fails this check if a way left
        // the window open.
        const TModalResult result = viewer.ShowModal();
        EXPECT_TRUE(acted);
        EXPECT_EQ(result, mrCancel);
        EXPECT_FALSE(viewer.isVisible());
        EXPECT_FALSE(QFile::exists(Lock("Tree"))) << "closing lets the lock go";
    }
}

// Every page's columns share its grid's width, also on pages shown after a resize.
TEST_F(StructureViewer, ColumnsSpreadOverTheirGridOnEveryPage) {
    Open(false);
    // Each size is applied before the pages are activated one by one, so pages first shown after a
    // resize are checked too.
    for (const QSize size : {QSize(1200, 600), QSize(900, 480)}) {
        form->resize(size);
        QApplication::processEvents();
        for (int page = 0; page < TFrmViewConfig::PageCount; ++page) {
            SCOPED_TRACE(page);
            form->PageControl->SetActivePageIndex(page);
            QApplication::processEvents();
            TQuorDBGrid *grid = form->Page(page).Grid;
            // Starts with the width of grid column 0, the fixed one, and adds each visible
            // column's width plus a one-pixel line.
            int used = grid->ColWidths(0);
            int narrowest = INT_MAX;
            for (int i = 0; i < grid->QuorColumns()->Count(); ++i)
                if (grid->QuorColumn(i)->Visible()) {
                    used += grid->QuorColumn(i)->Width() + 1;
                    narrowest = std::min(narrowest, grid->QuorColumn(i)->Width());
                }
            const int room = grid->viewport()->width();
            // The upper bound is checked only when every visible column is wider than 100.
            if (narrowest > 100) {
                EXPECT_LE(used, room);
            }
            // The columns must fill the viewport to within 2 pixels, unless 101 per column, hidden
            // ones included, is less: with 5 columns and a room of 800, the bound is min(798,
            // 505), so they need only reach 505.
            EXPECT_GE(used, std::min(room - 2, int(grid->QuorColumns()->Count()) * 101)) << "room " << room;
        }
    }
}

TEST_F(StructureViewer, Gallery) {
    // Fields is held by another host before the window opens; the first picture shows Tree being
    // edited, the second the Types page.
    WriteFile(Lock("Fields"), "ALTCALC\r\n");
    Open();
    form->resize(900, 480);
    QApplication::processEvents();
    form->EditClick(TFrmViewConfig::pgTree);
    QApplication::processEvents();
    const QImage tree = form->grab().toImage();
    form->PageControl->SetActivePageIndex(TFrmViewConfig::pgTypes);
    QApplication::processEvents();
    const QImage types = form->grab().toImage();
    Save(tree, QStringLiteral("structure_viewer_tree.png"));
    Save(types, QStringLiteral("structure_viewer_types.png"));
}

}  // namespace
