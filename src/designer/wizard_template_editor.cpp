/*
 * The "Wizzard records" dialog shows a form's wizard template steps in a grid over the in-memory
 * table CD, and reads and writes them as ".FDS" files under FPath. Execute builds a dialog and
 * shows either "Start RECORD" (before recording) or the save buttons (after it), then hands back
 * the name and path the user left it on. DoShow loads the template named FNAme, or an empty table,
 * binds the grid and fades the window in with MsgTimer. Opening another template and "Salveaza
 * ca..." keep FNAme and the folder's current-name file in step. Modificat makes leaving ask for
 * confirmation.
 */
#include "designer/wizard_template_editor.h"

#include "controls/buttons/buttons.h"
#include "controls/dialogs/input_boxes.h"
#include "controls/dialogs/message_dlg.h"
#include "controls/dialogs/pick_list.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "controls/forms/title_bar.h"
#include "core/ini_helpers.h"
#include "core/text_modules.h"
#include "data/data_sources.h"
#include "designer/wizard_recording.h"
#include "editforms/db_buttons.h"
#include "grids/db_column.h"
#include "grids/db_grid.h"
#include "grids/grid_layout.h"
#include "platform/data/fds_file.h"
#include "platform/data/field.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"
#include "platform/widgets/align_layout.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

// Zero-based positions of IsDefault and IsModify, both as grid columns and as CD fields.
// ToggleFlag and the two ellipsis buttons rely on the column list below and NewSteps keeping this
// order.
constexpr int FieldIsDefault = 5;
constexpr int FieldIsModify = 6;
// The opacity set at construction (200 of 255). When AlphaBlend.dat exists the window keeps it;
// otherwise DoShow drops it to zero and FadeTick raises it to full.
constexpr double StoredBlend = 200 / 255.0;

// A panel with no bevels, placed at the given geometry and then aligned.
TPanel *MakePanel(QWidget *parent, const QString &name, TAlign align, const QRect &geometry) {
    auto *panel = new TPanel(parent);
    panel->setObjectName(name);
    panel->SetBevelOuter(bvNone);
    panel->SetBevelInner(bvNone);
    panel->setGeometry(geometry);
    SetAlign(panel, align);
    return panel;
}

TQuorNiceButton *MakeButton(QWidget *parent, const QString &name, TQuorButtonKind kind, const QString &caption,
                            const QRect &geometry) {
    auto *button = new TQuorNiceButton(parent, kind);
    button->setObjectName(name);
    button->SetCaption(caption);
    button->setGeometry(geometry);
    return button;
}

// A pending edit or insert must be posted or cancelled before saving, emptying or toggling, so
// those steps test this first.
bool Editing(const TDataSet &table) {
    return table.State() == TDataSetState::dsEdit || table.State() == TDataSetState::dsInsert;
}

}  // namespace

TQuorMemoEditFrm::TQuorMemoEditFrm(QWidget *owner) : TQuorDBEditForm(owner) {
    setObjectName(QStringLiteral("QuorMemoEditFrm"));
    setWindowTitle(QStringLiteral("Wizzard records"));
    SetCaption(QStringLiteral("Wizzard records"));
    SetComponentTag(this, NoWizardFormTag);
    resize(720, 380);
    setWindowOpacity(StoredBlend);
    FaraBlend = ProgramFileExists(QStringLiteral("AlphaBlend.dat"));

    const QRect client = contentsRect();
    // Content starts just below the title bar when the form has one, so the side panel and the
    // grid do not slide under it.
    const int top = TitleBar() ? TitleBar()->geometry().bottom() + 1 : client.top();
    // The bottom strip is 42 high. Right-aligned panels are placed from the right edge: PSaveAs
    // 130 wide, PStart 130 to its left, then PSave 220. BOpen fills what is left.
    TPanel *bottom = MakePanel(this, QStringLiteral("PBottom"), alBottom,
                               QRect(client.left(), client.bottom() - 41, client.width(), 42));
    PSaveAs = MakePanel(bottom, QStringLiteral("PSaveAs"), alRight, QRect(bottom->width() - 130, 0, 130, 42));
    BSaveAs = MakeButton(PSaveAs, QStringLiteral("BSaveAs"), mkSaveAs, QStringLiteral("Salveaza ca..."),
                         QRect(4, 5, 122, 32));
    PStart = MakePanel(bottom, QStringLiteral("PStart"), alRight, QRect(bottom->width() - 260, 0, 130, 42));
    BStart = MakeButton(PStart, QStringLiteral("BStart"), mkBlueRec, QStringLiteral("Start\nRECORD"),
                        QRect(4, 5, 122, 32));
    // OK is the answer Execute's caller reads as "start recording". closeEvent lets an OK close
    // through without asking.
    BStart->SetModalResult(mrOk);
    PSave = MakePanel(bottom, QStringLiteral("PSave"), alRight, QRect(bottom->width() - 480, 0, 220, 42));
    BSave = MakeButton(PSave, QStringLiteral("BSave"), mkSave, QStringLiteral("Salveaza"), QRect(4, 5, 104, 32));
    BClose = MakeButton(PSave, QStringLiteral("BClose"), mkCancel, QStringLiteral("Renunt"), QRect(112, 5, 104, 32));
    BClose->SetCancel(true);
    BOpen = MakeButton(bottom, QStringLiteral("BOpen"), mkFind, QStringLiteral("Wizzard="), QRect(4, 5, 120, 32));
    SetAlign(BOpen, alClient);
    bottom->SetBorderWidth(5);

    TPanel *side = MakePanel(this, QStringLiteral("PRight"), alRight,
                             QRect(client.right() - 95, top, 96, client.bottom() - 42 - top));
    QuorNiceButton1 = MakeButton(side, QStringLiteral("QuorNiceButton1"), mkDelete, QStringLiteral("&Sterge toate"),
                                 QRect(6, 6, 86, 32));
    QuorNiceButton1->setToolTip(QStringLiteral("Sterge#toate liniile"));
    // With the data state inverted, the "-" button is usable only while the current row is not
    // being edited or inserted.
    BDelArt = new TQuorDBNiceButton(side);
    BDelArt->setObjectName(QStringLiteral("BDelArt"));
    BDelArt->SetCaption(QStringLiteral("&-"));
    BDelArt->SetInvertDSState(true);
    BDelArt->setGeometry(6, 44, 86, 32);

    Grid = new TQuorDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setGeometry(client.left(), top, client.width() - 96, client.bottom() - 42 - top);
    SetAlign(Grid, alClient);
    Grid->SetOptions(Grid->Options() | dgEditing | dgAlwaysShowEditor);
    // Same order as the fields made in NewSteps, so that column indexes 5 and 6 match
    // FieldIsDefault and FieldIsModify.
    const struct {
        const char *field;
        int width;
    } columns[] = {{"Order", 44}, {"Name", 110}, {"Type", 36}, {"Label", 140}, {"Value", 120},
                   {"IsDefault", 56}, {"IsModify", 56}};
    for (const auto &c : columns) {
        TColumn *column = Grid->Columns()->Add();
        column->SetFieldName(QString::fromLatin1(c.field));
        column->Title()->SetCaption(QString::fromLatin1(c.field));
        column->SetWidth(c.width);
    }
    Grid->Columns()->Items(FieldIsDefault)->SetButtonStyle(TColumnButtonStyle::cbsEllipsis);
    Grid->Columns()->Items(FieldIsModify)->SetButtonStyle(TColumnButtonStyle::cbsEllipsis);
    // The ellipsis of either flag column toggles that flag. ToggleFlag ignores every other field.
    Grid->OnEditButtonClick = [this](TCustomDBGrid *) {
        if (TField *field = Grid->SelectedField())
            ToggleFlag(field->Index());
    };

    // The dialog owns CD and its source. AutoEdit lets typing in the grid put the row into edit
    // without a separate step.
    CD = std::make_unique<TFDMemTable>();
    source_ = std::make_unique<TQuorDBDataSource>();
    source_->SetDataSet(CD.get());
    source_->SetAutoEdit(true);
    BDelArt->SetDataSource(source_.get());

    MsgTimer = new QTimer(this);
    MsgTimer->setObjectName(QStringLiteral("MsgTimer"));
    // A 30 ms tick drives the fade-in.
    MsgTimer->setInterval(30);
    connect(MsgTimer, &QTimer::timeout, this, [this] { FadeTick(); });

    connect(BOpen, &TButtonControl::OnClick, this, [this] { OpenTemplate(); });
    connect(BSave, &TButtonControl::OnClick, this, [this] { SaveTemplate(); });
    connect(BSaveAs, &TButtonControl::OnClick, this, [this] { SaveTemplateAs(); });
    connect(BClose, &TButtonControl::OnClick, this, [this] {
        if (CanLeave())
            SetModalResult(mrCancel);
    });
    connect(BDelArt, &TButtonControl::OnClick, this, [this] { DeleteRow(); });
    connect(QuorNiceButton1, &TButtonControl::OnClick, this, [this] { DeleteAll(); });
}

// Members are destroyed before the base class deletes the child widgets, so Grid and BDelArt drop
// the source first and never hold a pointer to a freed source or table.
TQuorMemoEditFrm::~TQuorMemoEditFrm() {
    Grid->SetDataSource(nullptr);
    BDelArt->SetDataSource(nullptr);
}

// A name that cannot be a file name is replaced by "Default". For example, "../x" opens as
// "Default", and "Default" is what comes back unless the user opens or saves another template.
TModalResult TQuorMemoEditFrm::Execute(bool before, QString &path, QString &name) {
    TQuorMemoEditFrm dialog;
    dialog.FNAme = IsSafeTemplateName(name) ? name : QStringLiteral("Default");
    dialog.FPath = path;
    dialog.PStart->setVisible(before);
    // "Renunt" stands beside "Salveaza" and stays in both calls.
    dialog.BSave->setVisible(!before);
    dialog.PSaveAs->setVisible(!before);
    // After recording, the dialog starts as modified, so leaving without saving asks first.
    dialog.Modificat = !before;
    // Blocks until the dialog closes. OpenTemplate and SaveTemplateAs may have changed FNAme by
    // then, and that is what the caller gets back.
    const TModalResult result = dialog.ShowModal();
    name = dialog.FNAme;
    path = dialog.FPath;
    return result;
}

void TQuorMemoEditFrm::DoShow() {
    TQuorDBEditForm::DoShow();
    // Starts fully transparent and lets FadeTick bring the window up.
    if (!FaraBlend) {
        setWindowOpacity(0.0);
        MsgTimer->start();
        Arata = true;
    }
    // The steps are loaded before the grid gets its source, so the grid first shows the loaded
    // table.
    LoadSteps();
    ShowName(FNAme);
    Grid->SetDataSource(source_.get());
    GridLayout(Grid)->InitConfig(objectName(), QStringLiteral("0"), QStringLiteral("?"));
    // The columns fill the grid from the start, not only after the first resize.
    Grid->ExpandToGridWidth();
}

// Steps the opacity up by 50/255 per tick. From 0 it goes 50, 100, 150, 200, then 250; at 250,
// which is not below 206, it sets full opacity and stops, six ticks in all.
void TQuorMemoEditFrm::FadeTick() {
    if (!Arata)
        return;
    // Rounded back to 0..255 because the stored opacity need not come back exactly as set.
    const int blend = static_cast<int>(windowOpacity() * 255.0 + 0.5);
    if (blend < 206) {
        setWindowOpacity((blend + 50) / 255.0);
        return;
    }
    setWindowOpacity(1.0);
    MsgTimer->stop();
    Arata = false;
}

// An empty table with the seven template columns, closed and rebuilt so that nothing of an earlier
// template remains, then ordered by "Order".
void TQuorMemoEditFrm::NewSteps() {
    CD->Close();
    CD->IndexDefs().Clear();
    CD->FieldDefs().Clear();
    CD->FieldDefs().Add(QStringLiteral("Order"), TFieldType::ftInteger);
    CD->FieldDefs().Add(QStringLiteral("Name"), TFieldType::ftString, 100);
    CD->FieldDefs().Add(QStringLiteral("Type"), TFieldType::ftInteger);
    CD->FieldDefs().Add(QStringLiteral("Label"), TFieldType::ftString, 50);
    CD->FieldDefs().Add(QStringLiteral("Value"), TFieldType::ftString, 100);
    CD->FieldDefs().Add(QStringLiteral("IsDefault"), TFieldType::ftInteger);
    CD->FieldDefs().Add(QStringLiteral("IsModify"), TFieldType::ftInteger);
    CD->CreateDataSet();
    UseOrderIndex();
}

// Adds the "Order" index only when the table does not already have one, then selects it so that
// rows show in step order.
void TQuorMemoEditFrm::UseOrderIndex() {
    if (CD->IndexDefs().IndexOf(QStringLiteral("Order")) < 0)
        CD->AddIndex(QStringLiteral("Order"), QStringLiteral("Order"));
    CD->SetIndexName(QStringLiteral("Order"));
}

// Tries the exact file name first, then the same name under any letter case. When neither exists,
// the dialog starts with an empty table.
void TQuorMemoEditFrm::LoadSteps() {
    QString file = FPath + FNAme + QStringLiteral(".FDS");
    if (!QFileInfo(file).isFile())
        file = FindFileNoCase(FPath, FNAme + QStringLiteral(".FDS"));
    if (file.isEmpty()) {
        NewSteps();
        return;
    }
    try {
        CD->Close();
        // The previous template's index definitions are dropped before loading; UseOrderIndex then
        // makes sure "Order" exists.
        CD->IndexDefs().Clear();
        CD->LoadFromFile(file);
        UseOrderIndex();
        return;
    } catch (const EFdsError &error) {
        QString text = QStringLiteral("Sablonul wizzard nu poate fi citit:#%1#%2").arg(file, error.Message());
        // Kept for whoever wants to look at it, and out of the way of the empty one saved next.
        if (error.FileDamaged()) {
            const QString aside = MoveFileAside(file, QStringLiteral(".deteriorat"));
            if (!aside.isEmpty())
                text += QStringLiteral("#Fisierul a fost pastrat ca %1").arg(ExtractFileName(aside));
        }
        QuorMessageDlg(text, QString(), mtError, 0, mbOK, mbOK);
    } catch (const std::exception &error) {
        QuorMessageDlg(QStringLiteral("Sablonul wizzard nu poate fi citit:#%1#%2").arg(file, QString::fromUtf8(error.what())),
                       QString(), mtError, 0, mbOK, mbOK);
    }
    // Every failed load ends with an empty table, so the grid always has the template's columns.
    NewSteps();
}

void TQuorMemoEditFrm::ShowName(const QString &name) { BOpen->SetCaption(QStringLiteral("Wizzard=") + name); }

void TQuorMemoEditFrm::OpenTemplate() {
    QStringList names;
    QStringList files;
    // Only files whose extension is ".FDS" in any case are listed, sorted by name. The template
    // name is the text before the first dot.
    for (const QFileInfo &entry : QDir(FPath).entryInfoList(QDir::Files, QDir::Name)) {
        if (ExtractFileExt(entry.fileName()).toUpper() != QLatin1String(".FDS"))
            continue;
        names << entry.fileName().section(u'.', 0, 0);
        files << entry.filePath();
    }
    // An empty folder leaves the dialog as it is. With one template it is taken without showing a
    // list.
    if (names.isEmpty())
        return;
    int chosen = 0;
    if (names.size() > 1) {
        TQuorListDlg list;
        list.SetSorted(false);
        for (const QString &name : names)
            list.Add(name);
        list.SetSelectedIndex(static_cast<int>(names.indexOf(FNAme)));
        // Shows one row more than the count up to 20 names, else 20 rows. For example, 5 names
        // give 6 visible rows and 30 give 20.
        list.SetVisibleItems(names.size() <= 20 ? static_cast<int>(names.size()) + 1 : 20);
        chosen = list.Execute(BOpen);
        // A cancelled or out-of-range choice changes nothing.
        if (chosen < 0 || chosen >= names.size())
            return;
    }
    const QString name = names.at(chosen);
    const QString file = FPath + name + QStringLiteral(".FDS");
    // The chosen name must be a valid file name and must exist under some letter case before the
    // dialog switches to it.
    if (!IsSafeTemplateName(name) || !FileExistsNoCase(file))
        return;
    FNAme = name;
    LoadSteps();
    try {
        WriteCurrentTemplateName(FPath, name);
    } catch (const std::exception &) {
        // The choice holds for this dialog; the next one starts from the old current name.
    }
    ShowName(name);
}

void TQuorMemoEditFrm::SaveTemplate() {
    // Posts a pending grid edit first, so the row being typed is part of what is saved.
    if (Editing(*CD))
        CD->Post();
    const QString file = FPath + FNAme + QStringLiteral(".FDS");
    try {
        if (CD->IsEmpty()) {
            // The template is read under any case of its name ("x.fds" too), so every such
            // file goes, or the emptied template would come back.
            for (QString existing = file; !existing.isEmpty();
                 existing = FindFileNoCase(FPath, FNAme + QStringLiteral(".FDS"))) {
                // For example, with "Default.FDS" and "default.fds" both present, the first pass
                // removes the exact name, the case-insensitive search then finds "default.fds",
                // and the loop ends when the search comes back empty.
                if (QFileInfo(existing).isFile() && !QFile::remove(existing))
                    throw EFileError(existing, QStringLiteral("Fisierul nu poate fi sters"));
            }
        } else {
            // The folder may not exist before the first save of a form's template.
            ForceDirectories(FPath);
            CD->SaveToFile(file);
        }
    } catch (const EFdsError &error) {
        QuorMessageDlg(error.Message(), QString(), mtError, 0, mbOK, mbOK);
        return;
    } catch (const EFileError &error) {
        QuorMessageDlg(error.FileName() + QStringLiteral("#") + error.Message(), QString(), mtError, 0, mbOK, mbOK);
        return;
    }
    // Only a successful save clears the changed state and closes the dialog. Closing with cancel
    // passes closeEvent without asking, because Modificat is now false.
    Modificat = false;
    SetModalResult(mrCancel);
}

void TQuorMemoEditFrm::SaveTemplateAs() {
    if (Editing(*CD))
        CD->Post();
    // An empty table is not saved under a new name.
    if (CD->IsEmpty())
        return;
    QString name = FNAme;
    if (!MessageInputText(TextOf(MLCtrl32, &TMLCtrl32::mlNumeSablon),
                          TextOf(MLCtrl32, &TMLCtrl32::mlDenumirePentruIdentificare),
                          name, false, false))
        return;
    // Surrounding blanks are dropped, and a blank answer saves as "Default".
    name = name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Default");
    if (!IsSafeTemplateName(name)) {
        QuorMessageDlg(QStringLiteral("Nume de sablon nepermis: %1#Numele nu poate contine \"/\", \"\\\" sau \"..\".")
                           .arg(name),
                       QString(), mtWarning, 0, mbOK, mbOK);
        return;
    }
    try {
        ForceDirectories(FPath);
        CD->SaveToFile(FPath + name + QStringLiteral(".FDS"));
        WriteCurrentTemplateName(FPath, name);
    } catch (const EFdsError &error) {
        QuorMessageDlg(error.Message(), QString(), mtError, 0, mbOK, mbOK);
        return;
    } catch (const EFileError &error) {
        QuorMessageDlg(error.FileName() + QStringLiteral("#") + error.Message(), QString(), mtError, 0, mbOK, mbOK);
        return;
    }
    // The dialog now stands on the new template: a later "Salveaza" writes it, and the caller
    // records into it.
    FNAme = name;
    ShowName(name);
    Modificat = false;
}

void TQuorMemoEditFrm::DeleteRow() {
    // Nothing to delete in an empty table.
    if (!CD->IsEmpty())
        CD->Delete();
}

void TQuorMemoEditFrm::DeleteAll() {
    // A pending edit is cancelled rather than posted, because its row is about to go anyway. The
    // rows then go from the first until none are left. Nothing is written to disk until
    // "Salveaza".
    if (Editing(*CD))
        CD->Cancel();
    while (!CD->IsEmpty()) {
        CD->First();
        CD->Delete();
    }
}

void TQuorMemoEditFrm::ToggleFlag(int fieldIndex) {
    // Only the two flag columns, and only when there is a row.
    if ((fieldIndex != FieldIsDefault && fieldIndex != FieldIsModify) || CD->IsEmpty())
        return;
    if (!Editing(*CD))
        CD->Edit();
    TField *field = CD->Fields(fieldIndex);
    // Flips 0 to 1 and 1 to 0, then posts at once so that each click is kept in the table.
    field->SetAsInteger((field->AsInteger() + 1) % 2);
    CD->Post();
}

bool TQuorMemoEditFrm::CanLeave() {
    // Confirmation is asked only when Modificat is set. A yes clears it, so a later close does not
    // ask again.
    if (!Modificat)
        return true;
    const QString text = TextOf(MLCtrl32, &TMLCtrl32::mlObiectulAFostModificatRenuntiLaModificarileFacute);
    if (QuorMessageDlg(text, QString(), mtConfirmation, 0, mbYes, TMsgDlgButtons(mbYes) | mbNo) != mrYes)
        return false;
    Modificat = false;
    return true;
}

void TQuorMemoEditFrm::closeEvent(QCloseEvent *event) {
    // An OK close ("Start RECORD") leaves without asking. Any other close, including the title
    // bar's, goes through CanLeave and is refused on a no.
    if (ModalResult() != mrOk && !CanLeave()) {
        event->ignore();
        return;
    }
    TQuorDBEditForm::closeEvent(event);
}

void TQuorMemoEditFrm::resizeEvent(QResizeEvent *event) {
    TQuorDBEditForm::resizeEvent(event);
    // Grid is still null if a resize arrives during construction.
    if (Grid)
        Grid->ExpandToGridWidth();
}
