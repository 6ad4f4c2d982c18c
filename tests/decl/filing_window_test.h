#pragma once
// The main window on a copy of a bundled sample filing, offscreen, and the steps the window
// tests share: choosing a page, clicking a grid cell, pressing its lookup, opening a drill-down.

#include "controls/buttons/buttons.h"
#include "controls/edits/tree_view.h"
#include "controls/forms/tab_control.h"
#include "core/persistence.h"
#include "core/text_modules.h"
#include "decl/detail_window.h"
#include "decl/filing_kinds.h"
#include "decl/filing_object.h"
#include "decl/main_window.h"
#include "decl/table_pages.h"
#include "efactura/efactura_filing.h"
#include "etransport/etransport_filing.h"
#include "grids/db_column.h"
#include "grids/db_grid.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/program_switches.h"
#include "saft/saft_filing_object.h"
#include "support/copy_folder.h"

#include <QApplication>
#include <QDir>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

// A bundled sample: its folder under the build's "examples", its kind and its schema.
struct TSample {
    const char *folder;
    const char *kind;
    const char *schema;
};
inline constexpr TSample EFactura{"efactura-invoice", "EF", "FIRMA"};
inline constexpr TSample Saft{"saft-monthly", "SAF", "FIRMA"};
inline constexpr TSample ETransport{"etransport-notificare-v2", "TR", "TRANSCOM"};

inline QString Tr(const char *text) { return QString::fromUtf8(text); }

class FilingWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterSaftKind();
        RegisterEFacturaKind();
        RegisterETransportKind();
    }
    void SetUp() override {
        ASSERT_TRUE(programDir_.isValid() && scratch_.isValid());
        previousConfigDir_ = ConfigDir;
        SetProgramDirOverride(programDir_.path());
        SetRunFormatSettings();
        ProgramSwitches().Reset();
        ProgramSwitches().InteractiveMode = true;
        CreateFrameworkTextModules();
        CreateMainTextModules(QCoreApplication::instance());
    }
    void TearDown() override {
        CloseFiling();
        if (previousDetailHook_)
            SetDetailWindowHook(*previousDetailHook_);
        ProgramSwitches().Reset();
        ClearProgramDirOverride();
        // Later tests must not write layouts into this test's deleted scratch folder.
        ConfigDir = previousConfigDir_;
    }

    // Lookups open the real detail windows (modal), until the test ends.
    void ShowDetailWindows() { previousDetailHook_ = SetDetailWindowHook(ShowDetailWindow); }

    QString Data() const { return scratch_.filePath(QStringLiteral("data")); }
    QString Period(const TSample &sample) const {
        return Data() + u'/' + Tr(sample.schema) + QStringLiteral("/2024_03/");
    }
    // The period folder of the sample copied or loaded last.
    QString Period() const { return Period(sample_); }

    // The sample's files in the scratch data folder.
    void CopySample(const TSample &sample) {
        sample_ = sample;
        QString failed;
        ASSERT_TRUE(CopyFolder(QStringLiteral(QRX_BINARY_DIR "/examples/") + Tr(sample.folder), Data(), &failed))
            << failed.toStdString();
    }
    // The filing on the data folder and its window, shown (at `size` when given) and active.
    void Load(const TSample &sample, QSize size = {}) {
        sample_ = sample;
        ConfigDir = Data() + u'/' + Tr(sample.kind) + QStringLiteral("_CONFIG/");
        QDir().mkpath(ConfigDir);
        filing_ = FilingKindFactory(Tr(sample.kind))(
            {Data(), QStringLiteral("3"), QStringLiteral("2024"), Tr(sample.schema), Tr(sample.kind), QString(), 1});
        CurrentDECL = filing_.get();
        window_ = std::make_unique<TDECLFrm>();
        if (size.isValid())
            window_->resize(size);
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        QApplication::processEvents();
    }
    // The sample's filing and its window, shown and active.
    void Open(const TSample &sample, QSize size = {}) {
        ASSERT_NO_FATAL_FAILURE(CopySample(sample));
        Load(sample, size);
    }
    // The window gone, then the filing object.
    void CloseFiling() {
        window_.reset();
        CurrentDECL = nullptr;
        filing_.reset();
    }

    TFDMemTable *Table(const char *name) const { return filing_->TableVars.Find(QString::fromLatin1(name)); }

    // The node whose element is `element`.
    const TDECLRec &Node(const QString &element) const {
        for (int i = 1; i <= filing_->CateDECL; ++i)
            if (filing_->DECLNivel[i].Element.compare(element, Qt::CaseInsensitive) == 0)
                return filing_->DECLNivel[i];
        ADD_FAILURE() << "no node " << element.toStdString();
        return filing_->DECLNivel[1];
    }
    TDECLObj *PageObject(const QString &element) const {
        const auto found = window_->DECLItems.find(QString::number(Node(element).Tag).rightJustified(3, u'0'));
        return found == window_->DECLItems.end() ? nullptr : found->second.get();
    }
    // Chooses the page's tree entry, as a click on it does; false when the tree has none.
    bool ChooseInTree(const TDECLObj &page) {
        for (QTreeWidgetItemIterator it(window_->Tree); *it; ++it)
            if ((*it)->text(0).contains(u'<' + page.Rec.Nume + u'>')) {
                window_->Tree->setCurrentItem(*it);
                return true;
            }
        return false;
    }
    void ChooseTab(const TDECLObj &page) {
        window_->Tab->SetActivePage(page.Pag);
        window_->TabChange();
    }
    // The node's page made the active one on the page control.
    TDECLObj *ShowTab(const QString &element) {
        TDECLObj *page = PageObject(element);
        if (!page) {
            ADD_FAILURE() << "no page " << element.toStdString();
            return nullptr;
        }
        ChooseTab(*page);
        QApplication::processEvents();
        return page;
    }

    static void ClickCell(TQuorDBGrid *grid, const QString &field, int row) {
        TQuorDBColumn *column = grid->GetColumnByFieldName(field);
        ASSERT_NE(column, nullptr) << field.toStdString();
        const int col = column->Index() + 1;  // after the indicator
        grid->SetLeftCol(col);
        QApplication::processEvents();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(col, row).ToQRect().center());
    }
    // Where the grid's keys go: its editor when it has one.
    static QWidget *Keys(TQuorDBGrid *grid) {
        QWidget *focus = QApplication::focusWidget();
        return focus && grid->isAncestorOf(focus) ? focus : grid;
    }
    // The lookup button of the cell, as Ctrl+Enter presses it.
    static void PressLookup(TQuorDBGrid *grid, const QString &field, int row) {
        ClickCell(grid, field, row);
        QTest::keyClick(Keys(grid), Qt::Key_Return, Qt::ControlModifier);
    }

    // A drill-down window of the level on the master's current row, not modal, shown (at `size`
    // when given); nullptr when it does not open.
    std::unique_ptr<TDECLDetFrm> OpenDetail(int level, TQuorTabSheet *page, TFDMemTable *master,
                                            const QString &field, QSize size = {}) {
        auto window = std::make_unique<TDECLDetFrm>();
        TField *masterField = master->FieldByName(field);
        const long long code = masterField->IsNull() ? 0 : masterField->AsLargeInt();
        if (!window->Init(level, window_.get(), page, Period(), field, masterField->AsString(), code, master))
            return nullptr;
        if (size.isValid())
            window->resize(size);
        window->show();
        QApplication::processEvents();
        return window;
    }

    // Runs `act` on the detail window of the level once it shows (modally), then closes it.
    static void WhenDetailShown(int level, std::function<void(TDECLDetFrm *)> act, int triesLeft = 300) {
        QTimer::singleShot(10, [act = std::move(act), level, triesLeft] {
            TDECLDetFrm *window = ShownDetail(level);
            if (!window) {
                if (triesLeft > 0)
                    WhenDetailShown(level, act, triesLeft - 1);
                else
                    ADD_FAILURE() << "no detail window of level " << level;
                return;
            }
            window->activateWindow();
            QApplication::processEvents();
            act(window);
            if (window->isVisible())
                QTest::mouseClick(window->BClose, Qt::LeftButton, {}, window->BClose->rect().center());
        });
    }

    QTemporaryDir programDir_;
    QTemporaryDir scratch_;
    std::unique_ptr<TDECL_FDSObj> filing_;
    std::unique_ptr<TDECLFrm> window_;

private:
    // The visible detail window of a level.
    static TDECLDetFrm *ShownDetail(int level) {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<TDECLDetFrm *>(widget);
                window && window->isVisible() && window->Nivel == level)
                return window;
        return nullptr;
    }

    TSample sample_{};
    std::optional<TDetailWindowHook> previousDetailHook_;
    QString previousConfigDir_;
};
