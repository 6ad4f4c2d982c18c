// How the table pages and the detail windows look on the SAF-T sample, offscreen: what a cell
// shows, how the columns and the filter row sit, what the keys do.

#include "decl/detail_window.h"

#include "controls/buttons/buttons.h"
#include "controls/forms/panel.h"
#include "controls/forms/tab_control.h"
#include "controls/themes/image_source.h"
#include "controls/themes/themes.h"
#include "core/persistence.h"
#include "core/text_modules.h"
#include "data/data_sources.h"
#include "decl/filing_kinds.h"
#include "decl/filing_object.h"
#include "decl/main_window.h"
#include "decl/table_pages.h"
#include "grids/db_column.h"
#include "grids/db_grid.h"
#include "grids/string_grid.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_settings.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"
#include "saft/saft_filing_object.h"
#include "support/gallery.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

void CopyFolder(const QString &from, const QString &to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
}

class TableLooks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSaftKind(); }
    void SetUp() override {
        ASSERT_TRUE(programDir_.isValid() && scratch_.isValid());
        SetProgramDirOverride(programDir_.path());
        SetRunFormatSettings();
        ProgramSwitches().Reset();
        ProgramSwitches().InteractiveMode = true;
        CreateFrameworkTextModules();
        CreateMainTextModules(QCoreApplication::instance());
        CreateImageSource(1);
        previousHook_ = SetDetailWindowHook(ShowDetailWindow);

        const QString data = scratch_.filePath(QStringLiteral("data"));
        CopyFolder(QStringLiteral(QRX_BINARY_DIR "/examples/saft-monthly"), data);
        period_ = data + QStringLiteral("/FIRMA/2024_03/");
        ConfigDir = data + QStringLiteral("/SAF_CONFIG/");
        QDir().mkpath(ConfigDir);
        filing_ = FilingKindFactory(QStringLiteral("SAF"))(
            {data, QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("FIRMA"), QStringLiteral("SAF"),
             QString(), 1});
        CurrentDECL = filing_.get();
        window_ = std::make_unique<TDECLFrm>();
        window_->resize(1200, 700);
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        QApplication::processEvents();
    }
    void TearDown() override {
        if (window_)
            window_->Shutdown();
        window_.reset();
        CurrentDECL = nullptr;
        filing_.reset();
        SetDetailWindowHook(previousHook_);
        FreeImageSource();
        ProgramSwitches().Reset();
        ClearProgramDirOverride();
    }

    TFDMemTable *Table(const char *name) const { return filing_->TableVars.Find(QString::fromLatin1(name)); }

    TDECLObj *ShowPage(const QString &element) {
        for (int i = 1; i <= filing_->CateDECL; ++i) {
            const TDECLRec &node = filing_->DECLNivel[i];
            if (node.Element.compare(element, Qt::CaseInsensitive) != 0)
                continue;
            const auto found = window_->DECLItems.find(QString::number(node.Tag).rightJustified(3, u'0'));
            if (found == window_->DECLItems.end())
                break;
            window_->Tab->SetActivePage(found->second->Pag);
            window_->TabChange();
            QApplication::processEvents();
            return found->second.get();
        }
        ADD_FAILURE() << "no page " << element.toStdString();
        return nullptr;
    }
    // A drill-down window on the master's current row, not modal.
    std::unique_ptr<TDECLDetFrm> Open(int level, TQuorTabSheet *pag, TFDMemTable *master, const QString &field) {
        auto window = std::make_unique<TDECLDetFrm>();
        TField *masterField = master->FieldByName(field);
        const long long code = masterField->IsNull() ? 0 : masterField->AsLargeInt();
        if (!window->Init(level, window_.get(), pag, period_, field, masterField->AsString(), code, master))
            return nullptr;
        window->resize(1000, 360);
        window->show();
        QApplication::processEvents();
        return window;
    }

    QTemporaryDir programDir_;
    QTemporaryDir scratch_;
    QString period_;
    std::unique_ptr<TDECL_FDSObj> filing_;
    std::unique_ptr<TDECLFrm> window_;
    TDetailWindowHook previousHook_;
};

TEST_F(TableLooks, Pictures) {
    TScriptedMessageDlg dialogs;
    for (const char *element : {"HEADER", "GENERALLEDGERENTRIES", "ACCOUNT", "CUSTOMER", "SALESINVOICES"}) {
        ShowPage(element);
        Save(window_->grab().toImage(), QStringLiteral("looks_main_%1.png").arg(element));
    }
    TDECLObj *header = ShowPage("HEADER");
    ASSERT_NE(header, nullptr);
    header->TBL->First();
    auto criteria = Open(2, header->Pag, header->TBL, "CODSAF_SELECTIONCRITERIA");
    if (criteria)
        Save(criteria->grab().toImage(), "looks_criteria.png");
    criteria.reset();
    TDECLObj *page = ShowPage("GENERALLEDGERENTRIES");
    ASSERT_NE(page, nullptr);
    page->TBL->First();
    auto level2 = Open(2, page->Pag, page->TBL, "DETSAF_JOURNAL");
    ASSERT_NE(level2, nullptr);
    Save(level2->grab().toImage(), "looks_level2.png");
    level2->TBL->First();
    auto level3 = Open(3, nullptr, level2->TBL, "DETSAF_TRANSACTION");
    ASSERT_NE(level3, nullptr);
    Save(level3->grab().toImage(), "looks_level3.png");
    level3->TBL->First();
    auto level4 = Open(4, nullptr, level3->TBL, "DETSAF_TRANSACTIONLINE");
    ASSERT_NE(level4, nullptr);
    Save(level4->grab().toImage(), "looks_level4.png");
    level4->TBL->First();
    auto ref5 = Open(5, nullptr, level4->TBL, "CODCREDITAMOUNTSAF_AMOUNT");
    ASSERT_NE(ref5, nullptr);
    Save(ref5->grab().toImage(), "looks_level5_ref.png");
    ref5.reset();
    auto ref3 = Open(3, nullptr, level4->TBL, "CODCREDITAMOUNTSAF_AMOUNT");
    ASSERT_NE(ref3, nullptr);
    Save(ref3->grab().toImage(), "looks_level3_ref.png");
}

}  // namespace
