#include "decl/structure_viewer.h"

#include "controls/buttons/buttons.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/forms/panel.h"
#include "controls/forms/tab_control.h"
#include "core/ini_helpers.h"
#include "core/message_call.h"
#include "core/text_modules.h"
#include "data/data_sources.h"
#include "decl/config_tables.h"
#include "decl/filing_object.h"
#include "decl/main_window.h"
#include "grids/db_column.h"
#include "grids/db_grid.h"
#include "grids/string_grid.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"
#include "platform/widgets/align_layout.h"

#include <QFile>
#include <QLabel>
#include <QResizeEvent>
#include <QShortcut>
#include <QStringDecoder>
#include <QSysInfo>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr int ColumnWidth = 100;
constexpr int ButtonBarHeight = 34;
constexpr int FilterRowHeight = 22;
constexpr int MaxComputerName = 253;

void ShowMessage(const QString &text, const QString &caption, TMsgDlgType type) {
    QuorMessageDlgCall(text, caption, type, mbOK, mbOK);
}

// The lines of a lock file; empty when it cannot be read.
QStringList LockLines(const QString &fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray LockBytes(const QStringList &lines) { return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(); }

TQuorNiceButton *MakePageButton(QWidget *parent, const QString &name, TQuorButtonKind kind, const QString &caption,
                                const QString &hint) {
    auto *button = new TQuorNiceButton(parent, kind);
    button->setObjectName(name);
    button->SetCaption(caption);
    button->SetModalResult(mrNone);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Runs `resized` whenever the watched widget's width changes: a page shown for the first time,
// or laid out after the window, then has its own width.
class TWidthWatcher : public QObject {
public:
    TWidthWatcher(QWidget *watched, std::function<void()> resized) : QObject(watched), resized_(std::move(resized)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Resize) {
            const int width = static_cast<QWidget *>(watched)->width();
            if (width != lastWidth_) {
                lastWidth_ = width;
                // After the widget's own resize, which places its viewport.
                QMetaObject::invokeMethod(this, resized_, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    std::function<void()> resized_;
    int lastWidth_ = -1;
};

}  // namespace

TFrmViewConfig::TFrmViewConfig(QWidget *owner) : TQuorDBEditForm(owner) {
    setObjectName(QStringLiteral("FrmViewConfig"));
    setWindowTitle(QStringLiteral("CDS Viewer"));
    SetCaption(QStringLiteral("Tabele de configurare "));
    SetColor(clGray);
    resize(900, 560);

    PageControl = new TQuorTabCtrl32(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    for (int page = 0; page < PageCount; ++page)
        BuildPage(page);
    PageControl->SetActivePageIndex(pgTree);

    BClose = new TQuorGlassButton(this, mkXRosu);
    BClose->setObjectName(QStringLiteral("BClose"));
    BClose->SetCaption(QStringLiteral("Esc"));
    BClose->SetCaptionVisible(false);
    BClose->setToolTip(QStringLiteral("Iesire\n<Esc>"));
    BClose->SetCancel(true);
    BClose->setFocusPolicy(Qt::NoFocus);
    connect(BClose, &TButtonControl::OnClick, this, [this] { close(); });
    // Without a platform frame no window manager offers Alt+F4: the window answers it itself.
    auto *altF4 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    altF4->setContext(Qt::WindowShortcut);
    connect(altF4, &QShortcut::activated, this, [this] { close(); });
    PlaceCloseBox();
}

TFrmViewConfig::~TFrmViewConfig() { ReleaseLocks(); }

QString TFrmViewConfig::TableName(int page) {
    static const char *const names[PageCount] = {"Tree", "Fields", "Types"};
    return QString::fromLatin1(names[page]);
}

void TFrmViewConfig::BuildPage(int page) {
    TPage &p = pages_.at(page);
    const QString name = TableName(page);
    p.Sheet = new TQuorTabSheet(PageControl);
    p.Sheet->setObjectName(QStringLiteral("TS") + name);
    p.Sheet->SetCaption(name);

    auto *bar = new TPanel(p.Sheet);
    bar->setObjectName(QStringLiteral("PBar") + name);
    bar->SetBevelOuter(bvNone);
    bar->SetBevelInner(bvNone);
    bar->setGeometry(0, 0, 600, ButtonBarHeight);
    SetAlign(bar, alTop);
    p.BEdit = MakePageButton(bar, QStringLiteral("BEdit") + name, mkEdit, QStringLiteral("Edit"),
                             QStringLiteral("Editare tabela"));
    p.BSave = MakePageButton(bar, QStringLiteral("BSave") + name, mkSave, QStringLiteral("Save"),
                             QStringLiteral("Salvare modificari"));
    p.BEdit->setGeometry(4, 3, 90, 28);
    p.BSave->setGeometry(98, 3, 90, 28);
    p.Hint = new QLabel(QStringLiteral("[ F4 ] = Find         [ F5 ] = Find next"), bar);
    p.Hint->setObjectName(QStringLiteral("LHint") + name);
    p.Hint->setGeometry(200, 3, 360, 28);
    connect(p.BEdit, &TButtonControl::OnClick, this, [this, page] { EditClick(page); });
    connect(p.BSave, &TButtonControl::OnClick, this, [this, page] { SaveClick(page); });

    p.Filter = new TQuorStringGrid(p.Sheet);
    p.Filter->setObjectName(QStringLiteral("Filtru") + name);
    p.Filter->SetRowCount(1);
    p.Filter->SetFixedRows(0);
    p.Filter->SetColCount(2);
    p.Filter->SetFixedCols(1);
    p.Filter->SetDefaultRowHeight(FilterRowHeight - 2);
    p.Filter->SetScrollBars(TScrollStyle::ssNone);
    p.Filter->setGeometry(0, ButtonBarHeight, 600, FilterRowHeight);
    SetAlign(p.Filter, alTop);

    p.Grid = new TQuorDBGrid(p.Sheet);
    p.Grid->setObjectName(QStringLiteral("Grid") + name);
    p.Grid->setGeometry(0, ButtonBarHeight + FilterRowHeight, 600, 300);
    SetAlign(p.Grid, alClient);
    p.Grid->SetReadOnly(true);
    new TWidthWatcher(p.Grid, [this, page] { SizeColumns(page); });
    p.Source = std::make_unique<TQuorDBDataSource>();
    p.Source->setObjectName(QStringLiteral("DS") + name);
}

void TFrmViewConfig::Init(TDECL_FDSObj *aDecl_FDSObj) {
    DECL_FDSObj = aDecl_FDSObj;
    TFDMemTable *tables[PageCount] = {aDecl_FDSObj->TblTree.get(), aDecl_FDSObj->TblFields.get(),
                                      aDecl_FDSObj->TblTypes.get()};
    for (int page = 0; page < PageCount; ++page) {
        TPage &p = pages_.at(page);
        p.Table = tables[page];
        p.Source->SetDataSet(p.Table);
        p.Grid->SetDataSource(p.Source.get());
        p.Grid->SetReadOnly(true);
        p.Grid->QuorColumns()->Clear();
        if (p.Table) {
            for (int i = 0; i < p.Table->FieldCount(); ++i) {
                TQuorDBColumn *column = p.Grid->QuorColumns()->Add();
                column->SetFieldName(p.Table->Fields(i)->FieldName());
                column->SetWidth(ColumnWidth);
                column->SetSortable(true);
                if (page == pgTypes && p.Table->Fields(i)->FieldName().compare(QLatin1String("TipFD"), Qt::CaseInsensitive) == 0)
                    column->SetVisible(false);
            }
        }
        p.Grid->InitForLoaded();
        p.Grid->UseFilter = true;
        p.Grid->SetFilterGrid(p.Filter);
        p.Grid->InitFilter();
    }
    CompName = QSysInfo::machineHostName().left(MaxComputerName);
    if (CompName.isEmpty())
        throw EComputerName();
}

QString TFrmViewConfig::LockFileName(int page) const {
    return IncludeTrailingPathDelimiter(DECL_FDSObj->DECL_Dir) + DECL_FDSObj->DECL_Alias + u'_' + TableName(page) +
           QStringLiteral(".BLOCK");
}

QString TFrmViewConfig::TableFileName(int page) const {
    return ConfigTableFileName(DECL_FDSObj->DECL_Dir, DECL_FDSObj->DECL_Alias, TableName(page));
}

void TFrmViewConfig::DoShow() {
    TQuorDBEditForm::DoShow();
    mayEdit_ = ProgramFileExists(QStringLiteral("EditSAFT.Dat"));
    for (int page = 0; page < PageCount; ++page) {
        TPage &p = pages_.at(page);
        p.Filter->show();
        p.Filter->setEnabled(true);
        p.Grid->ShowFilterColumns();
        p.Grid->ActivateFilterRow();
        SizeColumns(page);
        p.BSave->setEnabled(false);
        p.BEdit->setEnabled(mayEdit_);
    }
}

void TFrmViewConfig::resizeEvent(QResizeEvent *event) {
    TQuorDBEditForm::resizeEvent(event);
    const QMargins frame = contentsMargins();
    const int titleHeight = TitleBar() && !TitleBar()->isHidden() ? TitleBar()->height() : 0;
    if (PageControl)
        PageControl->setGeometry(frame.left(), frame.top() + titleHeight, width() - frame.left() - frame.right(),
                                 height() - frame.top() - frame.bottom() - titleHeight);
    PlaceCloseBox();
    // Each grid re-sizes its columns when its own width changes (TWidthWatcher).
}

// At the right end of the title bar, above it.
void TFrmViewConfig::PlaceCloseBox() {
    if (!BClose)
        return;
    const QMargins frame = contentsMargins();
    const int titleHeight = TitleBar() && !TitleBar()->isHidden() ? TitleBar()->height() : 24;
    const int size = std::max(18, titleHeight - 2);
    BClose->setGeometry(width() - frame.right() - size - 2, frame.top() + 1, size + 2, size);
    BClose->raise();
}

// The visible columns share the grid's width, never narrower than the default.
void TFrmViewConfig::SizeColumns(int page) {
    TPage &p = pages_.at(page);
    if (!p.Grid || !p.Table)
        return;
    QList<TQuorDBColumn *> shown;
    for (int i = 0; i < p.Grid->QuorColumns()->Count(); ++i)
        if (p.Grid->QuorColumn(i)->Visible())
            shown << p.Grid->QuorColumn(i);
    if (shown.isEmpty())
        return;
    // The room right of the indicator, less one grid line per column; the last column takes
    // what the division leaves.
    const int count = static_cast<int>(shown.size());
    const int room = p.Grid->viewport()->width() - p.Grid->ColWidths(0) - 1 - count;
    const int each = std::max(ColumnWidth, room / count);
    for (TQuorDBColumn *column : shown)
        column->SetWidth(each);
    if (each * count < room)
        shown.last()->SetWidth(each + room - each * count);
    p.Grid->ResizeFilterColumns();
    // The filter cells stand over their columns: the first cell is as wide as the indicator.
    p.Filter->SetColWidths(0, p.Grid->ColWidths(0) + 1);
}

void TFrmViewConfig::SetEditing(int page, bool editing) {
    TPage &p = pages_.at(page);
    p.Grid->SetReadOnly(!editing);
    p.BSave->setEnabled(editing);
    p.BEdit->setEnabled(!editing);
}

bool TFrmViewConfig::TakeLock(int page, QString &holder) {
    const QString lockFile = LockFileName(page);
    // A free lock is created exclusively: of two computers asking at once, one gets it.
    {
        QFile file(lockFile);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const QByteArray bytes = LockBytes({CompName});
            const bool written = file.write(bytes) == bytes.size() && file.flush();
            file.close();
            if (written)
                return true;
            QFile::remove(lockFile);
            throw EFileError(lockFile, QStringLiteral("Nu pot scrie fisierul"));
        }
    }
    QStringList lines = LockLines(lockFile);
    const QString first = lines.isEmpty() ? QString() : lines.first().trimmed();
    if (!first.isEmpty() && first.compare(CompName, Qt::CaseInsensitive) != 0) {
        holder = first;
        return false;
    }
    // Empty, or ours from an earlier run: taken again, this computer named once more.
    lines.append(CompName);
    AtomicWriteFile(lockFile, LockBytes(lines));
    return true;
}

void TFrmViewConfig::EditClick(int page) {
    TPage &p = pages_.at(page);
    // Without "EditSAFT.Dat" the tables are only viewed, whoever calls. (The button itself is
    // disabled while its own click runs: the marker decides, not its state.)
    if (!DECL_FDSObj || !p.Table || p.ownLock || !mayEdit_)
        return;
    QString holder;
    bool granted = false;
    try {
        granted = TakeLock(page, holder);
    } catch (const std::exception &) {
        ShowMessage(TextOf(Ml6, &TMl6::mlEroareLaSalvare), DECL_FDSObj->DECL_Alias + u'_' + TableName(page), mtError);
        return;
    }
    if (!granted) {
        ShowMessage(FormatPlaceholders(TextOf(Ml6, &TMl6::mlEditataAcumDes), {holder}),
                    DECL_FDSObj->DECL_Alias + u'_' + TableName(page), mtInformation);
        return;
    }
    p.ownLock = true;
    SetEditing(page, true);
}

void TFrmViewConfig::SaveClick(int page) {
    TPage &p = pages_.at(page);
    if (!DECL_FDSObj || !p.Table || !p.ownLock)
        return;
    try {
        if (p.Table->State() == TDataSetState::dsEdit || p.Table->State() == TDataSetState::dsInsert)
            p.Table->Post();
        p.Table->SaveToFile(TableFileName(page));
    } catch (const std::exception &) {
        // Still editing and still locked: the user may try again.
        ShowMessage(TextOf(Ml6, &TMl6::mlEroareLaSalvare), QString(), mtError);
        return;
    }
    SetEditing(page, false);
    p.ownLock = false;
    if (!RemoveOwnLock(page))
        ShowMessage(TextOf(Ml6, &TMl6::mlEroareLaDeblocare), QString(), mtError);
}

// A lock another computer wrote over ours in the meantime is theirs now and stays.
bool TFrmViewConfig::RemoveOwnLock(int page) {
    const QString lockFile = LockFileName(page);
    if (!QFile::exists(lockFile))
        return true;
    const QStringList lines = LockLines(lockFile);
    if (lines.isEmpty() || lines.first().trimmed().compare(CompName, Qt::CaseInsensitive) != 0)
        return true;
    return QFile::remove(lockFile);
}

void TFrmViewConfig::DoClose() {
    TQuorDBEditForm::DoClose();
    ReleaseLocks();
}

void TFrmViewConfig::ReleaseLocks() {
    if (!DECL_FDSObj)
        return;
    for (int page = 0; page < PageCount; ++page) {
        TPage &p = pages_.at(page);
        if (!p.ownLock)
            continue;
        p.ownLock = false;
        RemoveOwnLock(page);
    }
}

void ShowStructureViewer(TDECLFrm &window, TDECL_FDSObj &filing) {
    auto viewer = std::make_unique<TFrmViewConfig>(&window);
    try {
        viewer->Init(&filing);
    } catch (const EComputerName &error) {
        ShowMessage(QString::fromLatin1(error.what()), QString(), mtError);
        return;
    }
    viewer->ShowModal();
}

void InstallStructureViewer() { SetStructureViewerHook(ShowStructureViewer); }
