/*
 * Builds and runs a design-time mirror of a live edit form. ShowDesignForm creates one TDesignForm
 * at a time, and InitDesign walks the live form's children (DoPanels, MirrorOf, CopyLook) to build
 * inert copies through a TDesignTool factory. On the first show the designer opens the object
 * inspector and captures the starting design into OrigDesignTbl; captureDest_ tells
 * CaptureChildren which table to fill. Mouse events on the mirrors reach eventFilter, which drives
 * selection (SetObjSelected) and moving or sizing (StartDrag). BSaveClick captures again, keeps
 * only what changed against the originals, and writes the added-control, all-controls and actions
 * files.
 */
#include "designer/form_designer.h"

#include "controls/buttons/buttons.h"
#include "controls/buttons/older_buttons.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/pick_list.h"
#include "controls/edits/active_edits.h"
#include "controls/edits/choice_controls.h"
#include "controls/edits/fmt_labels.h"
#include "controls/forms/base_form.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panels.h"
#include "controls/forms/tab_control.h"
#include "controls/forms/title_bar.h"
#include "core/message_call.h"
#include "core/persistence.h"
#include "core/shared_records.h"
#include "core/text_modules.h"
#include "data/connections.h"
#include "data/extension_defs.h"
#include "data/server_tables.h"
#include "designer/design_layer.h"
#include "designer/design_tool.h"
#include "designer/object_inspector.h"
#include "editforms/db_buttons.h"
#include "editforms/db_controls.h"
#include "editforms/lookup_button.h"
#include "editforms/navigator.h"
#include "grids/db_grid.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"
#include "platform/ui/framework_events.h"
#include "platform/widgets/align_layout.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <utility>

namespace {

// The one open designer. The QPointer empties itself when the form is destroyed, and
// ShowDesignForm refuses to open another while it holds one.
QPointer<TDesignForm> &OpenDesigner() {
    static QPointer<TDesignForm> designer;
    return designer;
}

// Set while ShowDesignForm runs, from before the designer exists until it is freed: a second
// call from inside the designer's own loop finds it set.
bool &LauncherBusy() {
    static bool busy = false;
    return busy;
}

// Applies `f` to the control through its own class: every framework class keeps its marks.
template <class F>
bool WithMarks(QWidget *X, F f) {
    // The first listed class the control casts to is the type `f` is called with. When no class
    // matches, `f` is not called and the answer is false.
    if (auto *c = qobject_cast<TQuorPaintedPanel *>(X))
        return f(c), true;
    if (auto *c = qobject_cast<TQuorActiveMemo *>(X))
        return f(c), true;
    if (auto *c = qobject_cast<TQuorActiveEdit *>(X))
        return f(c), true;
    if (auto *c = qobject_cast<TQuorActiveCombo *>(X))
        return f(c), true;
    if (auto *c = qobject_cast<TQuorActiveLabel *>(X))
        return f(c), true;
    if (auto *c = qobject_cast<TQuorNiceButton *>(X))
        return f(c), true;
    if (auto *c = qobject_cast<TQuorButton *>(X))
        return f(c), true;
    if (auto *c = qobject_cast<TQuorCustomRadioGroup *>(X))
        return f(c), true;
    if (auto *c = qobject_cast<TQuorCustomCheckBox *>(X))
        return f(c), true;
    if (auto *c = qobject_cast<TQuorTabCtrl32 *>(X))
        return f(c), true;
    if (auto *c = qobject_cast<TQuorDBCustomGrid *>(X))
        return f(c), true;
    return false;
}

// These children are never mirrored or captured: the title bar, the information label, marker
// panels and anything tagged with MarkerTag.
bool IsSkippedChild(const QWidget *W) {
    const QString name = W->objectName();
    return name == QLatin1String("QuorTitleBar1") || name == QLatin1String("FmtLabelInfo1") ||
           qobject_cast<const TQuorTitleBar *>(W) || IsMarkerPanel(W) || ComponentTag(W) == MarkerTag;
}

// Gives only direct children, in children() order, leaving out top-level windows. CaptureChildren
// numbers its paths by this order, so changing it changes every captured path.
QList<QWidget *> ChildWidgets(QWidget *W) {
    QList<QWidget *> list;
    for (QObject *child : W->children())
        if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->isWindow())
            list << widget;
    return list;
}

// For example, 3 gives "03" and 12 gives "12". The width is a minimum, so 100 gives "100".
QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Copies a row of one design table into another (same layout).
void CopyRow(TFDMemTable &from, TFDMemTable &to) {
    // Copies the first DesignFieldCount fields by position. Both tables need the layout
    // MakeTblDesign gives.
    to.Append();
    for (int i = 0; i < DesignFieldCount; ++i)
        to.Fields(i)->SetValue(from.Fields(i)->Value());
    to.Post();
}

// Appends to `to` without clearing it, copying by position up to the smaller field count. An
// inactive source copies nothing.
void CopyActions(TFDMemTable &from, TFDMemTable &to) {
    if (!from.Active())
        return;
    for (from.First(); !from.Eof(); from.Next()) {
        to.Append();
        for (int i = 0; i < from.FieldCount() && i < to.FieldCount(); ++i)
            to.Fields(i)->SetValue(from.Fields(i)->Value());
        to.Post();
    }
}

// Creates the table on first use; an existing one is returned as it is.
TFDMemTable &Made(std::unique_ptr<TFDMemTable> &table) {
    if (!table)
        table = std::make_unique<TFDMemTable>();
    return *table;
}

// The bindings of the form's own data-aware controls and lookups, which their design records
// leave out (they carry them only for added controls).
void CopyBindings(const QWidget *C, QWidget *mirror, int kind) {
    // The static_casts rely on `kind` coming from DesignKindOf for C, and on the mirror having
    // been made by the factory for that same kind.
    switch (kind) {
    case dkDBLookup: {
        const auto *from = static_cast<const TQuorDBLookup *>(C);
        auto *to = static_cast<TQuorDBLookup *>(mirror);
        to->SetLookupShowOptions(from->LookupShowOptions());
        to->SetSeparator(from->Separator());
        to->SetText(from->Text());
        to->SetTextToRightWidth(from->TextToRightWidth());
        to->SetDataSource(from->DataSource());
        to->SetDataField(from->DataField());
        to->SetLookupSource(from->LookupSource());
        to->SetLookupField(from->LookupField());
        to->SetLookupDisplay(from->LookupDisplay());
        return;
    }
    case dkDBActiveEdit:
    case dkDBActiveRadioGroup:
    case dkDBActiveCheckBox:
    case dkDBActiveCombo:
    case dkDBActiveMemo:
        // Edits, radio groups, check boxes, combos and memos share the data source and DataField.
        // A combo also keeps its TranslateValue.
        SetDataSourceOf(mirror, DataSourceOf(C));
        mirror->setProperty("DataField", C->property("DataField"));
        if (kind == dkDBActiveCombo)
            static_cast<TQuorDBActiveCombo *>(mirror)->SetTranslateValue(
                static_cast<const TQuorDBActiveCombo *>(C)->TranslateValue());
        return;
    default:
        return;
    }
}

// The look of a control that its design record does not carry: bevels and borders, the
// buttons' glyph layout and border colour, the radio groups' columns, the edits' border, the
// grids' border, fixed colour and title font.
void CopyAppearance(const QWidget *C, QWidget *mirror) {
    // The blocks are independent: a control that casts to more than one of these classes gets each
    // matching block applied.
    if (auto *from = qobject_cast<const TPanel *>(C))
        if (auto *to = qobject_cast<TPanel *>(mirror)) {
            to->SetBevelInner(from->BevelInner());
            to->SetBevelOuter(from->BevelOuter());
            to->SetBevelWidth(from->BevelWidth());
            to->SetBorderWidth(from->BorderWidth());
            // Turning ParentBackground off lets the mirror panel paint its own colour.
            to->SetParentBackground(false);
        }
    if (auto *from = qobject_cast<const TQuorTouchButton *>(C))
        if (auto *to = qobject_cast<TQuorTouchButton *>(mirror)) {
            to->SetMargin(from->Margin());
            to->SetSpacing(from->Spacing());
            to->SetButtonLayout(from->ButtonLayout());
            to->SetUseBorderColor(from->UseBorderColor());
            to->SetUsedBorderColor(from->UsedBorderColor());
            to->SetCaptionOver(from->CaptionOver());
            // A mirrored touch button carries no modal result, so pressing it cannot end the
            // designer's modal loop.
            to->SetModalResult(mrNone);
        }
    if (auto *from = qobject_cast<const TQuorButton *>(C))
        if (auto *to = qobject_cast<TQuorButton *>(mirror)) {
            to->SetMargin(from->Margin());
            to->SetSpacing(from->Spacing());
            to->SetButtonLayout(from->ButtonLayout());
        }
    if (auto *from = qobject_cast<const TQuorCustomRadioGroup *>(C))
        if (auto *to = qobject_cast<TQuorCustomRadioGroup *>(mirror))
            to->SetColumns(from->Columns());
    if (auto *from = qobject_cast<const TMaskEdit *>(C))
        if (auto *to = qobject_cast<TMaskEdit *>(mirror))
            to->SetBorderStyle(from->BorderStyle());
    if (auto *from = qobject_cast<const TCustomDBGrid *>(C))
        if (auto *to = qobject_cast<TCustomDBGrid *>(mirror)) {
            to->SetBorderStyle(from->BorderStyle());
            to->SetFixedColor(from->FixedColor());
            to->SetTitleFont(from->TitleFont());
        }
    if (auto *from = qobject_cast<const TQuorTabCtrl32 *>(C))
        if (auto *to = qobject_cast<TQuorTabCtrl32 *>(mirror))
            to->SetMisterColor(from->MisterColor());
}

}  // namespace

// --- Kinds and marks -------------------------------------------------------------------------

int DesignKindOf(const QWidget *C) {
    // Classes are tested in this order and the first match wins, so a class listed earlier takes
    // precedence over any later class it also casts to. A null or unlisted control gives -1.
    if (!C)
        return -1;
    if (qobject_cast<const TQuorDBDefNavigatorToolbar *>(C))
        return dkDBDefNavigatorToolbar;
    if (qobject_cast<const TQuorNetscapeToolbar *>(C))
        return dkNetscapeToolbar;
    if (qobject_cast<const TQuorPaintedPanel *>(C))
        return dkPaintedPanel;
    if (qobject_cast<const TQuorDBGrid *>(C))
        return dkDBGrid;
    if (qobject_cast<const TQuorRadioGroup *>(C))
        return dkRadioGroup;
    if (qobject_cast<const TQuorDBActiveRadioGroup *>(C))
        return dkDBActiveRadioGroup;
    if (qobject_cast<const TQuorDBLookup *>(C))
        return dkDBLookup;
    if (qobject_cast<const TQuorDBGlassButton *>(C))
        return dkDBGlassButton;
    if (qobject_cast<const TQuorGlassButton *>(C))
        return dkGlassButton;
    if (qobject_cast<const TQuorTouchButton *>(C))
        return dkTouchButton;
    if (qobject_cast<const TQuorNiceButton *>(C))
        return dkNiceButton;
    if (qobject_cast<const TQuorButton *>(C))
        return dkButton;
    if (qobject_cast<const TQuorActiveLabel *>(C))
        return dkActiveLabel;
    if (qobject_cast<const TQuorDBActiveEdit *>(C))
        return dkDBActiveEdit;
    if (qobject_cast<const TQuorActiveEdit *>(C))
        return dkActiveEdit;
    if (qobject_cast<const TQuorDBActiveMemo *>(C))
        return dkDBActiveMemo;
    // An active memo counts as a label only when both marks agree: HelpKeyword "New" and component
    // tag dkActiveLabel. Any other memo is dkActiveMemo.
    if (qobject_cast<const TQuorActiveMemo *>(C))
        return C->property("HelpKeyword").toString() == QLatin1String("New") && ComponentTag(C) == dkActiveLabel
                   ? dkActiveLabel
                   : dkActiveMemo;
    if (qobject_cast<const TQuorDBActiveCheckBox *>(C))
        return dkDBActiveCheckBox;
    if (qobject_cast<const TQuorActiveCheckBox *>(C))
        return dkActiveCheckBox;
    if (qobject_cast<const TQuorDBActiveCombo *>(C))
        return dkDBActiveCombo;
    if (qobject_cast<const TQuorActiveCombo *>(C))
        return dkActiveCombo;
    if (qobject_cast<const TQuorTabCtrl32 *>(C))
        return dkTabCtrl32;
    return -1;
}

// The mark is set only on the classes WithMarks knows. The answer says whether X has a component
// tag, whether or not a mark was set.
bool SwitchSelected(bool on, QWidget *X) {
    if (!X)
        return false;
    WithMarks(X, [on](auto *c) { c->SetSelectat(on); });
    return ComponentTag(X) != 0;
}

void SetInvisibleMark(QWidget *X, bool on) {
    if (X)
        WithMarks(X, [on](auto *c) { c->SetInvisible(on); });
}

// False for a control whose class WithMarks does not know.
bool IsSelectedMark(const QWidget *X) {
    bool selected = false;
    WithMarks(const_cast<QWidget *>(X), [&selected](auto *c) { selected = c->Selectat(); });
    return selected;
}

// --- The designer ----------------------------------------------------------------------------

TDesignForm *OpenDesignForm() { return OpenDesigner().data(); }

// Clipbrd is a hidden panel owned by the designer. DoShow removes its row from the controls table,
// so it never enters the design.
TDesignForm::TDesignForm() : TQuorDBEditForm(nullptr) {
    setObjectName(QStringLiteral("DesignForm"));
    setWindowTitle(QStringLiteral("DesignForm"));
    // Persisted values of the designer itself are never read or written.
    SetComponentTag(this, NoStoredValuesFormTag);
    Clipbrd = new TQuorPaintedPanel(this);
    Clipbrd->setObjectName(QStringLiteral("Clipbrd"));
    Clipbrd->hide();
    SetUpPopup();
}

// destroying_ is set before the inspector is deleted, so eventFilter and event() ignore whatever
// arrives during teardown.
TDesignForm::~TDesignForm() {
    destroying_ = true;
    delete Inspector;
}

// Each item forwards to the inspector and does nothing while there is none.
void TDesignForm::SetUpPopup() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto add = [this](const char *name, const QString &caption, auto action) {
        QAction *item = PopupMenu1->addAction(caption);
        item->setObjectName(QLatin1String(name));
        connect(item, &QAction::triggered, this, action);
    };
    add("Sigleselect1", QStringLiteral("Sigle select"), [this] {
        if (Inspector)
            Inspector->BSingleClick(false);
    });
    add("Multiselect1", QStringLiteral("Multi select"), [this] {
        if (Inspector)
            Inspector->BSingleClick(true);
    });
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("Multiselect2"));
    add("Addnewobject1", QStringLiteral("Add new object"), [this] {
        if (Inspector)
            Inspector->BaddClick();
    });
    add("Save1", QStringLiteral("Save design"), [this] {
        if (Inspector)
            Inspector->BSaveClick();
    });
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    add("Close1", QStringLiteral("Close"), [this] {
        // After a save in this session, MesajReload runs before the window closes.
        if (Modificat)
            MesajReload();
        close();
    });
}

// Copies the live form's name, caption, border, colour and size, then builds mirrors of its
// controls. The geometry is set last, after all mirrors exist.
void TDesignForm::InitDesign(TQuorDBEditForm *F) {
    if (LabelInfo())
        LabelInfo()->hide();
    SourceFrm = F;
    setObjectName(F->objectName());
    setWindowTitle(F->windowTitle());
    // While open the designing flag keeps its persisted values out; the mark is no longer needed.
    SetComponentTag(this, 0);
    if (TQuorTitleBar *bar = TitleBar()) {
        bar->SetCaption(F->windowTitle());
        // The mirror's bar is told from the live form's by its black caption.
        bar->Special = true;
        bar->FontColor = clBlack;
        bar->update();
    }
    SetBorderWidth(F->BorderWidth());
    SetBorderStyle(bsSizeable);
    SetColor(F->Color());
    resize(F->size());
    DSDesignList = F->DSDesignList;
    // A form designed for the first time gets its design tables and buttons here, before its
    // ControlsTbl is used.
    if (!F->ControlsTbl) {
        F->InitDesignTables();
        F->GetButtons();
    }
    // DoPanels looks controls up by their handle, so the table is indexed on "Control" while
    // mirrors are built. The "ControlName" index is restored afterwards.
    F->ControlsTbl->SetIndexName(QStringLiteral("Control"));
    // Cleared here; MirrorOf sets it again if it meets a navigator toolbar.
    Navigator = nullptr;
    DoPanels(F, this);
    F->ControlsTbl->SetIndexName(QStringLiteral("ControlName"));
    setGeometry(F->geometry());
}

// Recurses only into painted panels; tab pages are recursed from MirrorOf. A control is skipped
// when it has no row in ControlsTbl, when its kind is unknown, or when it is a grid's
// configuration button.
void TDesignForm::DoPanels(QWidget *S, QWidget *D) {
    TFDMemTable &controls = *SourceFrm->ControlsTbl;
    for (QWidget *C : ChildWidgets(S)) {
        if (IsSkippedChild(C) || C == SourceFrm->RecPanel)
            continue;
        if (!controls.Locate(QStringLiteral("Control"), TValue(ControlHandle(C))))
            continue;
        // Visible and Custom are summed. Visible 0 with Custom 0 skips the control, while Visible
        // 0 with Custom 1 keeps it: an added control is mirrored even when hidden on the form.
        if (controls.FieldByName(QStringLiteral("Visible"))->AsInteger() +
                controls.FieldByName(QStringLiteral("Custom"))->AsInteger() <= 0)
            continue;
        const int kind = DesignKindOf(C);
        if (kind < 0)
            continue;
        // A grid's own configuration button belongs to the grid.
        if (auto *touch = qobject_cast<TQuorTouchButton *>(C);
            touch && kind == dkTouchButton && touch->Caption() == TextOf(MLCtrl32, &TMLCtrl32::mlConfigurareGrila) &&
            touch->Kind() == mkSagRight && touch->focusPolicy() == Qt::NoFocus)
            continue;
        QWidget *mirror = MirrorOf(C, kind, D);
        if (!mirror)
            continue;
        if (kind == dkPaintedPanel)
            DoPanels(C, mirror);
    }
}

// The tool is used only as a factory, so it gets no tables. The mirror's component tag is the
// source's kind; for a toolbar, the plain panel still carries the toolbar's tag.
QWidget *TDesignForm::MirrorOf(QWidget *C, int kind, QWidget *D) {
    TDesignTool factory(this, false, nullptr, nullptr, nullptr);
    QWidget *mirror = nullptr;
    int tag = kind;
    if (kind == dkNetscapeToolbar || kind == dkDBDefNavigatorToolbar) {
        // The toolbars are shown as plain panels that never hold designed controls.
        auto *panel = static_cast<TQuorPaintedPanel *>(factory.NewControl(dkPaintedPanel, D));
        // A single border line.
        QObject::connect(panel, &TQuorPaintedPanel::OnPaint, panel, [](TQuorPaintedPanel *sender) {
            sender->Canvas()->setPen(QColor(Qt::black));
            sender->Canvas()->drawRect(sender->rect().adjusted(0, 0, -1, -1));
        });
        // The panel keeps a link to the live toolbar it stands for.
        panel->setProperty("Original", QVariant::fromValue<QObject *>(C));
        panel->setProperty("CustomAdded", false);
        if (kind == dkNetscapeToolbar) {
            panel->SetCaption(C->objectName());
            panel->setProperty("VisibleInForm", true);
        } else {
            panel->SetCaption(QStringLiteral("Navigator"));
            // A navigator panel takes VisibleInForm from the navigator. A fold bar's panel is
            // always marked visible in form.
            panel->setProperty("VisibleInForm", static_cast<TQuorDBDefNavigatorToolbar *>(C)->VisibleInForm);
            Navigator = C;
        }
        mirror = panel;
    } else if (kind == dkActiveLabel) {
        mirror = factory.NewLabel(D);
    } else {
        mirror = factory.NewControl(kind, D);
    }
    if (!mirror)
        return nullptr;
    mirror->setObjectName(C->objectName());
    mirror->setProperty("HelpKeyword", C->property("HelpKeyword"));
    SetComponentTag(mirror, tag);
    CopyLook(C, mirror, kind);
    // Hooks the mirror and its inner widgets to the designer's event filter before any tab pages
    // are added. Each page is hooked by its own call.
    AttachDesignMouse(mirror);
    if (auto *tabs = qobject_cast<TQuorTabCtrl32 *>(C)) {
        auto *mirrorTabs = static_cast<TQuorTabCtrl32 *>(mirror);
        // Only pages visible on the form get a sheet. Each sheet is tagged dkTabSheet and filled
        // with mirrors of its page's controls.
        for (int i = 0; i < tabs->PageCount(); ++i) {
            TQuorTabSheet *page = tabs->Pages(i);
            if (!page->TabVisible())
                continue;
            TQuorTabSheet *sheet = factory.NewTQuorTabSheet(mirrorTabs);
            sheet->setObjectName(page->objectName());
            sheet->SetCaption(page->Caption());
            sheet->setProperty("HelpKeyword", page->property("HelpKeyword"));
            SetComponentTag(sheet, dkTabSheet);
            AttachDesignMouse(sheet);
            DoPanels(page, sheet);
        }
        if (mirrorTabs->PageCount() > 0)
            mirrorTabs->SetActivePageIndex(0);
    }
    return mirror;
}

// The mirror takes the source's design values by a capture of the source applied whole.
void TDesignForm::CopyLook(QWidget *C, QWidget *mirror, int kind) {
    // A fold bar is captured and applied as a painted panel, the kind of its mirror.
    const int recordKind = kind == dkNetscapeToolbar ? dkPaintedPanel : kind;
    TFDMemTable captured, scratch;
    MakeTblDesign(captured);
    MakeTblDesign(scratch);
    // The capture tool works on the live form and writes one record into `captured`. The apply
    // tool then reads that record onto the mirror, with `scratch` taking the values it replaces.
    TDesignTool capture(SourceFrm, false, &captured, nullptr, nullptr);
    capture.Init(C, recordKind);
    captured.First();
    captured.Edit();
    // With Custom set to 1 and every mask bit set, the record reads as one whose every field holds
    // a value to apply.
    captured.Fields(dfCustom)->SetAsInteger(1);
    captured.Fields(dfNull)->SetAsInteger(AllFieldsMask);
    captured.Post();
    // Added controls keep their own look; the form's own keep the caption the mirror shows.
    const QString caption = captured.Fields(dfCaption)->AsString();
    TDesignTool apply(this, true, &scratch, &captured, nullptr);
    apply.Init(mirror, recordKind);
    // Font, visibility and geometry come straight from the live control, whatever the apply step
    // set.
    mirror->setFont(C->font());
    mirror->setProperty("HelpKeyword", C->property("HelpKeyword"));
    mirror->setVisible(ControlVisible(C));
    mirror->setGeometry(C->geometry());
    // Panels, grids and tab controls keep the source's margins; a fold bar's panel always has
    // them. The other kinds keep what the factory gave them.
    if (kind == dkNetscapeToolbar)
        SetAlignWithMargins(mirror, true);
    else if (kind == dkPaintedPanel || kind == dkDBDefNavigatorToolbar || kind == dkDBGrid || kind == dkTabCtrl32)
        SetAlignWithMargins(mirror, AlignWithMarginsOf(C));
    // Alignment is set after the geometry, so it can still move the mirror within its parent.
    SetAlign(mirror, AlignOf(C));
    if (kind == dkTabCtrl32)
        mirror->setProperty("MiddleColor", C->property("MiddleColor"));
    if (kind == dkActiveLabel)
        static_cast<TQuorActiveMemo *>(mirror)->SetText(caption);
    // A fold bar's panel shows the bar's name, not the bar's (empty) caption.
    if (kind == dkNetscapeToolbar)
        static_cast<TPanel *>(mirror)->SetCaption(C->objectName());
    CopyAppearance(C, mirror);
    // A line edit shows the text the live edit holds at this moment.
    if (auto *edit = qobject_cast<QLineEdit *>(C))
        static_cast<QLineEdit *>(mirror)->setText(edit->text());
    CopyBindings(C, mirror, kind);
    // Inert: a mirror never edits data nor drops a list.
    mirror->setFocusPolicy(Qt::NoFocus);
    if (auto *edit = qobject_cast<QLineEdit *>(mirror))
        edit->setReadOnly(true);
    if (auto *memo = qobject_cast<QPlainTextEdit *>(mirror))
        memo->setReadOnly(true);
    if (auto *group = qobject_cast<TQuorCustomRadioGroup *>(mirror))
        for (QWidget *button : ChildWidgets(group))
            button->setEnabled(false);
    // The grid shows the live grid's data through the same data source, read-only and selected by
    // whole rows.
    if (auto *grid = qobject_cast<TQuorDBGrid *>(mirror)) {
        grid->SetOptions(dgTitles | dgIndicator | dgColLines | dgRowLines | dgRowSelect);
        grid->SetDataSource(static_cast<TQuorDBGrid *>(C)->DataSource());
        grid->SetReadOnly(true);
    }
}

// The DesignMouse property makes a second call do nothing. Inner widgets that are designed
// controls themselves (nonzero tag) or marker panels are left to their own call.
void TDesignForm::AttachDesignMouse(QWidget *control) {
    if (!control || control->property("DesignMouse").toBool())
        return;
    control->setProperty("DesignMouse", true);
    control->installEventFilter(this);
    for (QWidget *inner : control->findChildren<QWidget *>()) {
        if (IsMarkerPanel(inner) || ComponentTag(inner) != 0 || inner->property("DesignMouse").toBool())
            continue;
        // DesignMouseInner lets eventFilter swallow mouse moves on inner parts as well.
        inner->setProperty("DesignMouseInner", true);
        inner->installEventFilter(this);
    }
}

// Walks up to the nearest ancestor with a component tag, so a click on a button inside a mirrored
// radio group gives the group. With no tagged ancestor short of the designer, it gives the
// designer.
QWidget *TDesignForm::DesignedControlOf(QWidget *widget) const {
    QWidget *w = widget;
    while (w && w != this && ComponentTag(w) == 0)
        w = w->parentWidget();
    if (!w || w == this)
        return const_cast<TDesignForm *>(this);
    return w;
}

// The base class runs on every show; the inspector, the tables and the first capture are set up
// only on the first.
void TDesignForm::DoShow() {
    TQuorDBEditForm::DoShow();
    if (shownOnce_)
        return;
    shownOnce_ = true;
    Inspector = new TFrmObjInspector;
    Inspector->OnAlignSelector = [this](QWidget *c) { AlignSelected(c); };
    Inspector->OnMoveSelector = [this](QWidget *c) { RedrawSelected(c); };
    Inspector->OnColorSelector = [this](QWidget *c) { ColorSelected(c); };
    Inspector->OnBooleanSelector = [this](QWidget *c) { BooleanSelected(c); };
    if (ControlsTbl) {
        ControlsTbl->setProperty("Tag", 9999);
        // The designer's own clipboard panel is not part of the design.
        if (ControlsTbl->Locate(QStringLiteral("ControlName"), TValue(QStringLiteral("Clipbrd"))))
            ControlsTbl->Delete();
    }
    // The inspector is placed at the right edge of the primary screen and is 40 pixels shorter
    // than the available height. With no screen, 1280x1024 is assumed.
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                       : QRect(0, 0, 1280, 1024);
    Inspector->setGeometry(screen.left() + screen.width() - Inspector->width(), screen.top(), Inspector->width(),
                           screen.height() - 40);
    // Its place is the one just given, not the centre of the main form.
    Inspector->FixedPosition = true;
    Inspector->show();
    // The tables must exist before CaptureDesign, which writes into OrigDesignTbl and reads
    // DesignTblACT.
    MakeTblDesign(Made(OrigDesignTbl));
    MakeTblDesign(Made(DesignTbl));
    MakeTblDesign(Made(DesignTblAll));
    MakeTblDesignACT(Made(DesignTblACT));
    CaptureDesign(false);
    Inspector->SetDesignFrm(this);
    Inspector->InspectObj(this);
    if (SourceFrm)
        move(SourceFrm->pos());
}

// captureDest_ is shared with CaptureChildren: OrigDesignTbl for the first capture, DesignTbl for
// a save. The form itself is the root, with path "0".
void TDesignForm::CaptureDesign(bool atSave) {
    captureDest_ = atSave ? DesignTbl.get() : OrigDesignTbl.get();
    TDesignTool tool(this, false, captureDest_, nullptr, ControlsTbl.get());
    tool.ParentTree = QStringLiteral("0");
    tool.Init(this, dkForm);
    CaptureChildren(this, QStringLiteral("0"));
    if (!SourceFrm)
        return;
    // A save passes this session's actions back to the live form and ends there. Prior values are
    // merged only on the first capture.
    if (atSave) {
        TFDMemTable &actions = Made(SourceFrm->DesignTblACT);
        MakeTblDesignACT(actions);
        CopyActions(*DesignTblACT, actions);
        return;
    }
    // The values before any design: the form's own prior values replace the captured ones.
    if (SourceFrm->OrigDesignTbl && SourceFrm->OrigDesignTbl->Active()) {
        TFDMemTable &theirs = *SourceFrm->OrigDesignTbl;
        TFDMemTable &ours = *OrigDesignTbl;
        ours.SetIndexName(QStringLiteral("NameTip"));
        for (theirs.First(); !theirs.Eof(); theirs.Next()) {
            // Records are matched by name and type through the NameTip index. A prior record with
            // no match here is ignored.
            if (!ours.FindKey({theirs.Fields(dfName)->Value(), theirs.Fields(dfTip)->Value()}))
                continue;
            ours.Edit();
            const int custom = theirs.Fields(dfCustom)->AsInteger();
            ours.Fields(dfCustom)->SetAsInteger(custom);
            // Only a record of the form's own control (Custom 0) takes prior values. Field f uses
            // mask bit f-5, so field 7 is copied only when bit 2 (value 4) is set; unmasked fields
            // keep the captured value.
            if (custom == 0) {
                const int mask = theirs.Fields(dfNull)->AsInteger();
                ours.Fields(dfNull)->SetAsInteger(mask);
                for (int field = dfCaption; field < DesignFieldCount; ++field)
                    if ((mask >> (field - 5)) & 1)
                        ours.Fields(field)->SetValue(theirs.Fields(field)->Value());
            }
            ours.Post();
        }
    }
    if (SourceFrm->DesignTblACT)
        CopyActions(*SourceFrm->DesignTblACT, *DesignTblACT);
}

// Paths are the parent's path plus a two-digit child index, e.g. "0.03.01". The index counts every
// direct child, skipped ones included, so skipped children leave gaps in the numbering.
void TDesignForm::CaptureChildren(QWidget *W, const QString &P) {
    TDesignTool tool(this, false, captureDest_, nullptr, ControlsTbl.get());
    const QList<QWidget *> children = ChildWidgets(W);
    for (int i = 0; i < children.size(); ++i) {
        QWidget *child = children[i];
        if (IsSkippedChild(child) || child == Clipbrd || child == RecPanel)
            continue;
        const int tag = ComponentTag(child);
        const QString path = P + u'.' + TwoDigits(i);
        tool.ParentTree = path;
        // Painted panels are captured and recursed into. Tags from dkActiveLabel to
        // dkActiveMemo+1, the navigator and grids are captured without recursion. Children with
        // any other tag are not captured.
        if (tag == dkPaintedPanel) {
            tool.Init(child, tag);
            CaptureChildren(child, path);
        } else if ((tag >= dkActiveLabel && tag <= dkActiveMemo + 1) || tag == dkDBDefNavigatorToolbar ||
                   tag == dkDBGrid) {
            tool.Init(child, tag);
        } else if (tag == dkTabCtrl32) {
            tool.Init(child, tag);
            auto *tabs = static_cast<TQuorTabCtrl32 *>(child);
            // Every page is captured, each under its own path, e.g. a control's path "0.02" gives
            // "0.02.00" for its first page. The loop resets ParentTree for each page.
            for (int k = 0; k < tabs->PageCount(); ++k) {
                const QString pagePath = path + u'.' + TwoDigits(k);
                tool.ParentTree = pagePath;
                tool.Init(tabs->Pages(k), dkTabSheet);
                CaptureChildren(tabs->Pages(k), pagePath);
            }
        }
    }
}

// DesignTbl is rebuilt and captured from the current mirrors. Records of the form's own controls
// then keep only the fields that differ from OrigDesignTbl, while added controls (Custom 1) are
// kept whole.
void TDesignForm::BSaveClick() {
    TFDMemTable &design = Made(DesignTbl);
    MakeTblDesign(design);
    CaptureDesign(true);

    TFDMemTable &orig = *OrigDesignTbl;
    orig.SetIndexName(QStringLiteral("NameTip"));
    design.First();
    while (!design.Eof()) {
        if (design.Fields(dfCustom)->AsInteger() == 1) {
            design.Next();
            continue;
        }
        const QString name = design.Fields(dfName)->AsString();
        // With no original to compare, the record stays in the design with the mask the capture
        // gave it.
        if (!orig.FindKey({design.Fields(dfName)->Value(), design.Fields(dfTip)->Value()})) {
            QuorMessageDlgCall(u'[' + name + QStringLiteral("]##Original record not found!"), QString(), mtError,
                               mbOK);
            design.Next();
            continue;
        }
        int mask = 0;
        for (int field = dfCaption; field < DesignFieldCount; ++field)
            if (!(design.Fields(field)->Value() == orig.Fields(field)->Value()))
                mask |= 1 << (field - 5);
        if (mask == 0) {
            // An unchanged record is dropped. Delete leaves the cursor on the following record, so
            // no Next is taken here.
            design.Delete();
            continue;
        }
        design.Edit();
        design.Fields(dfNull)->SetAsInteger(mask);
        design.Post();
        design.Next();
    }

    TFDMemTable &all = Made(DesignTblAll);
    MakeTblDesign(all);
    TFDMemTable company;
    MakeTblDesign(company);
    // Added controls go to `company` and all others to `all`.
    for (design.First(); !design.Eof(); design.Next())
        CopyRow(design, design.Fields(dfCustom)->AsInteger() != 0 ? company : all);

    if (!SourceFrm)
        return;
    // Default file names fill in only those the live form does not already have.
    TDesignFileNames names = DesignFileNames(ConfigDir, SourceFrm->SaveName, QString());
    if (SourceFrm->DesignTblNameAll.isEmpty())
        SourceFrm->DesignTblNameAll = names.All;
    if (SourceFrm->DesignTblNameACT.isEmpty())
        SourceFrm->DesignTblNameACT = names.Actions;
    try {
        // The company file is written while the design holds any record and removed when it holds
        // none.
        if (!SourceFrm->DesignTblName.isEmpty()) {
            if (!design.IsEmpty())
                SaveDesignFile(company, SourceFrm->DesignTblName);
            else if (QFileInfo::exists(SourceFrm->DesignTblName))
                QFile::remove(SourceFrm->DesignTblName);
        } else if (!company.IsEmpty()) {
            // Added controls belong to a company: without one they cannot be kept.
            QuorMessageDlgCall(QStringLiteral("Controalele adaugate nu pot fi salvate: nu este aleasa nicio firma!"),
                               QStringLiteral("Interface design"), mtError, mbOK);
        }
        // Modificat is set only after all three writes succeed. A failure is reported, and the
        // flag stays as it was.
        SaveDesignFile(all, SourceFrm->DesignTblNameAll);
        SaveDesignFile(*DesignTblACT, SourceFrm->DesignTblNameACT);
        Modificat = true;
    } catch (const std::exception &error) {
        QuorMessageDlgCall(QStringLiteral("Designul nu a putut fi salvat:#") + QString::fromUtf8(error.what()),
                           QStringLiteral("Interface design"), mtError, mbOK);
    }
}

// --- Selection -------------------------------------------------------------------------------

void TDesignForm::SetObjSelected(QWidget *X) {
    // Selecting the designer unmarks the current control and the whole list, empties the list and
    // inspects the form.
    if (!Inspector || !X)
        return;
    QWidget *current = Inspector->CurrentControl;
    if (X == this) {
        if (current)
            SwitchSelected(false, current);
        for (const QPointer<QWidget> &w : Inspector->SelectedList)
            if (w)
                SwitchSelected(false, w);
        Inspector->SelectedList.clear();
        Inspector->InspectObj(this);
        return;
    }
    // Only a tagged control with a parent can be selected.
    if (ComponentTag(X) == 0 || !X->parentWidget())
        return;
    // In single mode, a second click on the current control does nothing; any other control
    // replaces it.
    if (!Inspector->MultiSelect()) {
        if (current == X)
            return;
        if (current)
            SwitchSelected(false, current);
    } else {
        auto &list = Inspector->SelectedList;
        // In multi mode, a sibling of the current control toggles in and out of the list, and a
        // control under another parent starts a new list. When removing a control empties the
        // list, selection falls back to its parent.
        if (current && current->parentWidget() == X->parentWidget()) {
            if (list.contains(X)) {
                SwitchSelected(false, X);
                list.removeAll(X);
                if (!list.isEmpty()) {
                    Inspector->InspectObj(list.first());
                    return;
                }
                list << X->parentWidget();
                SetObjSelected(X->parentWidget());
                return;
            }
            list << X;
        } else {
            for (const QPointer<QWidget> &w : list)
                if (w)
                    SwitchSelected(false, w);
            list.clear();
            list << X;
        }
    }
    Inspector->InspectObj(X);
    SwitchSelected(true, X);
}

// The right button opens the popup at the cursor. A click on a tab sheet selects its tab control,
// unless that control is already marked.
void TDesignForm::MouseDown(QWidget *sender, QMouseEvent *event) {
    if (event->button() == Qt::RightButton) {
        PopupMenu1->popup(event->globalPosition().toPoint());
        return;
    }
    QWidget *X = sender;
    if (auto *sheet = qobject_cast<TQuorTabSheet *>(sender))
        X = sheet->PageControl();
    if (qobject_cast<TQuorTabCtrl32 *>(X) && IsSelectedMark(X))
        return;
    SetObjSelected(X);
}

// --- Mouse moving and sizing -----------------------------------------------------------------

bool TDesignForm::StartDrag(QWidget *control, const QPoint &global) {
    if (!ProgramSwitches().DesignerHitTests() || !IsSelectedMark(control) || control == this)
        return false;
    dragControl_ = control;
    // The zone comes from DesignNCHitTest and decides which edges MouseMove moves.
    dragZone_ = DesignNCHitTest(control, global);
    dragStart_ = global;
    dragBounds_ = control->geometry();
    return true;
}

// Mouse events on mirrors are consumed so the mirrors themselves never react. A press selects and
// may start a drag, a move resizes or moves, and a release ends the drag.
bool TDesignForm::eventFilter(QObject *watched, QEvent *event) {
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || destroying_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        QWidget *control = DesignedControlOf(widget);
        if (mouse->button() == Qt::RightButton) {
            MouseDown(control, mouse);
            return true;
        }
        // Middle and other buttons are swallowed.
        if (mouse->button() != Qt::LeftButton)
            return true;
        // A press on a tab turns the page as it does on the form; the tab control is selected
        // when the button comes up.
        if (auto *tabs = qobject_cast<TQuorTabCtrl32 *>(widget);
            tabs && tabs == control && tabs->IndexOfTabAt(mouse->position().toPoint()) >= 0) {
            pressedTabs_ = tabs;
            return false;
        }
        QWidget *target = control;
        if (auto *sheet = qobject_cast<TQuorTabSheet *>(control))
            target = sheet->PageControl();
        // A marked control clicked again: single mode keeps it (and may drag it), multi mode
        // takes it out of the selection.
        MouseDown(control, mouse);
        StartDrag(target, mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseMove: {
        if (!dragControl_)
            return widget->property("DesignMouse").toBool() || widget->property("DesignMouseInner").toBool();
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint d = mouse->globalPosition().toPoint() - dragStart_;
        QRect r = dragBounds_;
        switch (dragZone_) {
        // Only the edges in the zone move. For HTRIGHT on bounds left 10 and width 100 (right
        // 109), a drag of 15 gives right 124 and width 115.
        case HTCAPTION: r.translate(d); break;
        case HTLEFT: r.setLeft(r.left() + d.x()); break;
        case HTRIGHT: r.setRight(r.right() + d.x()); break;
        case HTTOP: r.setTop(r.top() + d.y()); break;
        case HTBOTTOM: r.setBottom(r.bottom() + d.y()); break;
        case HTTOPLEFT: r.setTopLeft(r.topLeft() + d); break;
        case HTTOPRIGHT: r.setTopRight(r.topRight() + d); break;
        case HTBOTTOMLEFT: r.setBottomLeft(r.bottomLeft() + d); break;
        case HTBOTTOMRIGHT: r.setBottomRight(r.bottomRight() + d); break;
        default: break;
        }
        // Dragging an edge past the opposite one can leave a width or height under 4. Each is
        // raised to at least 4 pixels.
        if (r.width() < 4)
            r.setWidth(4);
        if (r.height() < 4)
            r.setHeight(4);
        dragControl_->setGeometry(r);
        if (Inspector)
            Inspector->SincronInspect(dragControl_);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (pressedTabs_ && widget == pressedTabs_) {
            // The pending tab control is cleared before selection, so a later release cannot
            // select it again.
            QWidget *tabs = std::exchange(pressedTabs_, nullptr);
            MouseDown(tabs, static_cast<QMouseEvent *>(event));
            return true;
        }
        [[fallthrough]];
    // A release or double click ends any drag and redraws the dragged control's selection mark.
    case QEvent::MouseButtonDblClick:
        if (dragControl_) {
            RedrawSelected(dragControl_);
            dragControl_ = nullptr;
        }
        return widget->property("DesignMouse").toBool() || widget->property("DesignMouseInner").toBool();
    default: return false;
    }
}

// The inspector gets each key first; the form sees only the keys it does not handle.
void TDesignForm::keyPressEvent(QKeyEvent *event) {
    if (Inspector && Inspector->HandleKey(event))
        return;
    TQuorDBEditForm::keyPressEvent(event);
}

void TDesignForm::resizeEvent(QResizeEvent *event) {
    TQuorDBEditForm::resizeEvent(event);
    // The form is synced only while it is the inspected object. InResize stops a resize caused by
    // the sync from syncing again.
    if (!Inspector || InResize || Inspector->CurrentControl != this)
        return;
    InResize = true;
    Inspector->SincronInspect(this);
    InResize = false;
}

bool TDesignForm::event(QEvent *event) {
    const bool result = TQuorDBEditForm::event(event);
    // The edit form's activation fills its information label; the mirror shows none.
    if (event->type() == QEvent::WindowActivate) {
        if (LabelInfo())
            LabelInfo()->hide();
        if (RecPanel)
            RecPanel->raise();
    }
    // A moved control sends this framework event, and the inspector then refreshes the current
    // control.
    if (event->type() == FrameworkEventType(TFrameworkMessage::DesignControlMoved) && !destroying_ && Inspector)
        Inspector->SincronInspect(Inspector->CurrentControl);
    return result;
}

void TDesignForm::closeEvent(QCloseEvent *event) {
    ProgramSwitches().DesignerOpen = false;
    if (Inspector) {
        // A save made from the inspector also counts as a modification. The inspector is freed
        // later, outside this call.
        Modificat = Modificat || Inspector->Salvat;
        Inspector->deleteLater();
        Inspector = nullptr;
    }
    TQuorDBEditForm::closeEvent(event);
}

// --- Callbacks of the inspector --------------------------------------------------------------

void TDesignForm::AlignSelected(QWidget *C) {
    const int kind = ComponentTag(C);
    // The chosen alignment is read from HelpContext and clamped to 0..5. Kinds outside 1-10, 14-24
    // and 26 are left unaligned.
    if ((kind >= 1 && kind <= 10) || (kind >= 14 && kind <= 24) || kind == 26)
        SetAlign(C, static_cast<TAlign>(qBound(0, C->property("HelpContext").toInt(), 5)));
}

void TDesignForm::RedrawSelected(QWidget *C) {
    if (!C)
        return;
    SwitchSelected(false, C);
    SwitchSelected(true, C);
}

// The colour is read from HelpContext. Kind 0 covers the designer itself, whose tag InitDesign
// cleared.
void TDesignForm::ColorSelected(QWidget *C) {
    const int kind = ComponentTag(C);
    const auto colour = static_cast<TColor>(C->property("HelpContext").toInt());
    if (kind == 1 || kind == 2 || kind == 4 || kind == 5 || (kind >= 14 && kind <= 21) || kind == 23 ||
        kind == 24 || kind == 0) {
        // ParentColor is cleared first, so the control keeps the colour given to it.
        if (auto *panel = qobject_cast<TPanel *>(C))
            panel->SetParentColor(false);
        else
            C->setProperty("ParentColor", false);
        SetControlColor(C, colour);
    } else if (kind == dkButton) {
        SetControlColor(C, colour);
    } else if (kind == dkTabCtrl32) {
        C->setProperty("MiddleColor", static_cast<int>(colour));
    }
    C->update();
}

void TDesignForm::BooleanSelected(QWidget *C) {
    // The sign of HelpContext is the value and its magnitude the field: -dfVisible hides a
    // control, +dfVisible shows it.
    const int code = C->property("HelpContext").toInt();
    const int n = std::abs(code);
    const bool value = code > 0;
    const int kind = ComponentTag(C);
    if ((n == dfCaptionVisible || n == dfCentered) && (kind == 6 || kind == 7 || kind == 10 || kind == 11)) {
        C->setProperty(n == dfCaptionVisible ? "CaptionVisible" : "Centered", value);
        C->update();
    } else if (n == dfParentColor &&
               (kind == 1 || kind == 2 || kind == 4 || kind == 5 || (kind >= 14 && kind <= 21) || kind == 23 ||
                kind == 24)) {
        if (auto *panel = qobject_cast<TPanel *>(C))
            panel->SetParentColor(value);
        else {
            // A non-panel that goes back to its parent's colour gets that colour at once.
            C->setProperty("ParentColor", value);
            if (value && C->parentWidget())
                SetControlColor(C, ControlColor(C->parentWidget()));
        }
    } else if (n == dfVisible) {
        if (Inspector) {
            Inspector->ClearControlFilters();
            Inspector->ResolveInvisible(C, value);
        }
        // The controls table row is found by name, ignoring case, and its Visible flag follows the
        // choice.
        if (ControlsTbl && ControlsTbl->Locate(QStringLiteral("ControlName"), TValue(C->objectName()),
                                               loCaseInsensitive)) {
            ControlsTbl->Edit();
            ControlsTbl->FieldByName(QStringLiteral("Visible"))->SetAsInteger(value ? 1 : 0);
            ControlsTbl->Post();
        }
    } else if (n == dfInvertDSState && (kind == 10 || kind == 11)) {
        C->setProperty("InvertDSState", value);
    }
}

// --- Launcher --------------------------------------------------------------------------------

bool ShowDesignForm(TQuorDBEditForm *F) {
    // Returns false without opening anything for a null form, while a launch is in progress, or
    // while a designer is open.
    if (!F || LauncherBusy() || OpenDesigner())
        return false;
    // A form that adds records is designed only while it inserts one: the added controls are
    // bound to a new record, never to one being edited.
    const bool hasAdd = F->HasBtnAdd();
    if (TQuorDBDataSource *main = F->MainSource()) {
        auto *table = qobject_cast<TQuorDBTable *>(main->DataSet());
        if (hasAdd && table && table->NetState() != TQuorDBNetState::dsNetInsert) {
            QuorMessageDlgCall(QStringLiteral("Forma trebuie sa fie in stare de INSERT!# (adaugare inregistrare noua "
                                              "in loc de editare).##Nu pot lansa maketa de DESIGN!"),
                               QString(), mtError, mbOK);
            return false;
        }
    }
    LauncherBusy() = true;
    ProgramSwitches().DesignerOpen = true;
    bool saved = false;
    auto *designer = new TDesignForm;
    OpenDesigner() = designer;
    QPointer<QWidget> cancel;
    // Whatever fails after the designer exists, it is released and the next one may open.
    try {
        try {
            designer->InitDesign(F);
            designer->raise();
            designer->ShowModal();
        } catch (...) {
            QApplication::beep();
        }
        // Read even when showing failed, so any save made before the failure is still reported.
        saved = designer->Modificat;
        // The live form's data-aware texts show their fields again; an emptied text would be
        // written back as "" when the user leaves the control.
        try {
            for (TQuorDBActiveEdit *edit : F->findChildren<TQuorDBActiveEdit *>())
                edit->DataLink()->Reset();
            for (TQuorDBActiveMemo *memo : F->findChildren<TQuorDBActiveMemo *>())
                memo->DataLink()->Reset();
        } catch (...) {
            QApplication::beep();
        }
        // With a navigator, a saved design cancels the insert in progress without asking: the
        // form is reopened to show the design.
        if (auto *navigator = qobject_cast<TQuorDBDefNavigatorToolbar *>(designer->Navigator.data())) {
            if (TQuorDBMasterTable *master = navigator->MasterTable())
                master->SkipCancelMess = true;
            // The cancel button is only remembered here. It is pressed after the designer is
            // freed.
            cancel = navigator->BtnRenunt();
        }
        // The provider is told a design changed; its answer is not needed here.
        if (saved)
            GetExtensionDefs(1);
    } catch (...) {
        QApplication::beep();
    }
    // This cleanup runs whatever happened above, so the next launch is not blocked.
    ProgramSwitches().DesignerOpen = false;
    OpenDesigner() = nullptr;
    delete designer;
    LauncherBusy() = false;
    // The press is queued, so it runs after this call returns. The QPointer skips it if the button
    // was destroyed in the meantime.
    if (hasAdd && saved && cancel)
        QMetaObject::invokeMethod(
            cancel.data(),
            [cancel] {
                if (auto *button = qobject_cast<TQuorGlassButton *>(cancel.data()))
                    button->Click();
            },
            Qt::QueuedConnection);
    return saved;
}
