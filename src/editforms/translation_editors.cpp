/*
 * Edits the translations of forms, grids and single properties, backed by per-language translation
 * files and a Romanian-to-target lexicon. The three dialogs follow one pattern. Prepare fills
 * in-memory tables by reading the Romanian file and then the current language's file under the
 * same keys. The user edits the target texts, and Save writes them back and feeds changed texts
 * into LocalLexicon through Teach. TranslateControlEditors picks the dialog from the component's
 * type, TranslateWithLexicon loads the lexicon and hands it to a form's LexiconStep, and
 * InstallTranslation registers the reader factory, control hook and progress callbacks. File
 * access goes through the process-wide TQuorPersistenceTrad path and reader or writer, which the
 * scoped TLanguageRead and TLanguageWrite set and release.
 */
#include "editforms/translation_editors.h"

#include "controls/forms/search_form_names.h"

#include "controls/buttons/buttons.h"
#include "controls/dialogs/message_dlg.h"
#include "controls/dialogs/progress_window.h"
#include "controls/edits/label.h"
#include "controls/forms/base_form.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "controls/forms/title_bar.h"
#include "core/lexicon.h"
#include "core/message_call.h"
#include "core/text_modules.h"
#include "core/trace.h"
#include "core/translation.h"
#include "data/data_sources.h"
#include "editforms/db_controls.h"
#include "grids/db_column.h"
#include "grids/db_grid.h"
#include "grids/grid_layout.h"
#include "grids/string_grid.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"
#include "platform/widgets/align_layout.h"
#include "platform/ui/seams.h"
#include "platform/widgets/components.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QShowEvent>

namespace {

// Key segments placed between a grid's name and a column's field name: grid "Grid1" and field
// "Name" give "Grid1.Title.Name". The reads in TFrmTradGrid::Prepare and the writes in Save must
// build the same keys.
const QString TitleKey = QStringLiteral(".Title.");
const QString PickListKey = QStringLiteral(".PickList.");
const QString ButtonKey = QStringLiteral(".Button.");

// The settings of an active title control, whose caption is translated instead of the title's.
TQuorDBColumnTitleCtrlProps *ActiveTitleControl(TColumn *column) {
    // The title's button settings count only for a TQuorDBColumn whose title exists and whose
    // button is marked active. A null result makes callers use the plain title caption and the
    // ".Title." key instead.
    auto *quor = dynamic_cast<TQuorDBColumn *>(column);
    if (!quor || !quor->QuorTitle() || !quor->QuorTitle()->ButtonProps().Active())
        return nullptr;
    return &quor->QuorTitle()->ButtonProps();
}

// A function-local static, so the hook exists on first use. It stays empty until
// SetShowTranslationEditor installs one.
TShowTranslationEditor &ShowEditor() {
    static TShowTranslationEditor show;
    return show;
}

// Every editor dialog here is shown through this function. An installed hook therefore replaces
// ShowModal for all of them, and its result is treated as the modal result (mrOk leads to a save).
TModalResult ShowModally(TQuorDBEditForm *editor) {
    if (ShowEditor())
        return ShowEditor()(editor);
    return editor->ShowModal();
}

QString JoinLines(const QStringList &lines) { return lines.join(u'\n'); }


// Reads with the language switched for the time of one read and the reader released after.
class TLanguageRead {
public:
    // The previous CurrentLang is kept so the destructor can restore it. The path and reader are
    // process-wide state, and every use in this file lets one TLanguageRead end before the next is
    // made.
    TLanguageRead(const QString &lang, const QString &fileName) : saved_(CurrentLang) {
        CurrentLang = lang;
        TQuorPersistenceTrad::SetPersistencePath(fileName);
        reader_ = TQuorPersistenceTrad::GetReader();
    }
    ~TLanguageRead() {
        TQuorPersistenceTrad::ReleaseReader();
        CurrentLang = saved_;
    }
    TLanguageRead(const TLanguageRead &) = delete;
    TLanguageRead &operator=(const TLanguageRead &) = delete;
    // Returns the stored value for key and property, or value when the file has none.
    QString Read(const QString &key, int prop, const QString &value) { return reader_->ReadValue(key, prop, value); }

private:
    QString saved_;
    IQuorReader *reader_ = nullptr;
};

// Writes the current language's file; the writer is released however it ends.
class TLanguageWrite {
public:
    // Unlike TLanguageRead, it leaves CurrentLang as it is.
    explicit TLanguageWrite(const QString &fileName) {
        TQuorPersistenceTrad::SetPersistencePath(fileName);
        writer_ = TQuorPersistenceTrad::GetWriter();
    }
    ~TLanguageWrite() { TQuorPersistenceTrad::ReleaseWriter(); }
    TLanguageWrite(const TLanguageWrite &) = delete;
    TLanguageWrite &operator=(const TLanguageWrite &) = delete;
    void Write(const QString &key, int prop, const QString &value) { writer_->WriteProperty(key, prop, value); }
    // Each save pass calls Flush once at its end. The destructor only releases the writer and does
    // not flush.
    void Flush() { writer_->Flush(); }

private:
    IQuorWriter *writer_ = nullptr;
};

// Every row of the table, whatever the grid's filter row keeps shown, for the time of a pass.
class TAllRows {
public:
    // The filter flag is remembered and switched off for the object's lifetime, so LexiconStep and
    // Save also walk rows that GFilter hides. The destructor restores the flag even when the pass
    // throws.
    explicit TAllRows(TFDMemTable &table) : table_(table), filtered_(table.Filtered()) { table.SetFiltered(false); }
    ~TAllRows() { table_.SetFiltered(filtered_); }
    TAllRows(const TAllRows &) = delete;
    TAllRows &operator=(const TAllRows &) = delete;

private:
    TFDMemTable &table_;
    bool filtered_;
};

// Only a changed translation is taught. A text left as it was loaded (before) never reaches the
// lexicon, and nothing happens while LocalLexicon is null.
void Teach(const QString &romanian, const QString &translated, const QString &before) {
    if (LocalLexicon && translated != before)
        LocalLexicon->Write(romanian, translated);
}

// The modal result is what the form returns when the button closes it. The mrNone buttons
// (Lexicon, Gen. lexicon) are wired to click handlers instead.
TQuorNiceButton *MakeButton(QWidget *parent, const QString &name, TQuorButtonKind kind, const QString &caption,
                            TModalResult result) {
    auto *button = new TQuorNiceButton(parent, kind);
    button->setObjectName(name);
    button->SetCaption(caption);
    button->SetModalResult(result);
    return button;
}

// The lowest bottom edge of the top-aligned children so far: a new top strip goes under it.
int TopStripsBottom(QWidget *parent) {
    // Only visible direct children in the upper half of the parent count as top strips. With a
    // 26-high bar at y 0 the result is 26 (bottom() is 25, plus 1), which is where the next top
    // strip starts.
    int bottom = 0;
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(parent) && child->y() < parent->height() / 2)
            bottom = qMax(bottom, child->geometry().bottom() + 1);
    return bottom;
}

TPanel *MakeBar(QWidget *parent, const QString &name, TAlign align, int height) {
    auto *bar = new TPanel(parent);
    bar->setObjectName(name);
    bar->SetBevelOuter(bvNone);
    bar->SetBevelInner(bvNone);
    // A top bar starts right under the existing top strips.
    int top = TopStripsBottom(parent);
    if (align == alBottom) {
        // Above the bottom strips so far.
        top = parent->height();
        for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child != bar && child->y() >= parent->height() / 2)
                top = qMin(top, child->y());
        // In a 330-high form with a 40-high bar already at y 290, a new 130-high bottom bar gets
        // top 290 − 130 = 160.
        top -= height;
    }
    bar->setGeometry(0, top, parent->width(), height);
    // The geometry set just before is what SetAlign starts from, so the computed top decides the
    // strip's place among strips of the same side.
    SetAlign(bar, align);
    return bar;
}

// OK and cancel at the right end of a button bar.
void PlaceRightButtons(TPanel *bar, TQuorNiceButton *ok, TQuorNiceButton *cancel) {
    // A fixed 220-wide strip at the bar's right edge: OK at x 4 and cancel at x 112, both 100
    // wide, leave 8 pixels spare.
    auto *right = new TPanel(bar);
    right->setObjectName(bar->objectName() + QStringLiteral("Dreapta"));
    right->SetBevelOuter(bvNone);
    right->SetBevelInner(bvNone);
    right->setGeometry(bar->width() - 220, 0, 220, bar->height());
    SetAlign(right, alRight);
    ok->setParent(right);
    cancel->setParent(right);
    ok->setGeometry(4, 5, 100, 30);
    cancel->setGeometry(112, 5, 100, 30);
    ok->show();
    cancel->show();
}

// Inner strips span the bar's full height and are left-aligned, so their left positions decide
// their order inside it.
TPanel *MakeInnerPanel(TPanel *parent, const QString &name, int left, int width) {
    auto *panel = new TPanel(parent);
    panel->setObjectName(name);
    panel->SetBevelOuter(bvNone);
    panel->SetBevelInner(bvNone);
    panel->setGeometry(left, 0, width, parent->height());
    SetAlign(panel, alLeft);
    return panel;
}

// The button bar of the grid and text editors, all from the left: the lexicon buttons (P1),
// the filler PFenta and OK with cancel (P2); TEditorBar::Resize sizes the filler.
void MakeEditorBar(QWidget *form, TEditorBar &bar, TQuorNiceButton *trad, TQuorNiceButton *genLex,
                   TQuorNiceButton *ok, TQuorNiceButton *cancel) {
    // A 40-high bottom bar. P1 is 234 wide to hold Lexicon (x 8, 100 wide) and Gen. lexicon (x
    // 116, 110 wide, ending at 226). P2 is 220 wide, like the strip from PlaceRightButtons.
    bar.PName = MakeBar(form, QStringLiteral("PName"), alBottom, 40);
    bar.P1 = MakeInnerPanel(bar.PName, QStringLiteral("P1"), 0, 234);
    // Apart from the start, so that the left-aligned strips keep this order.
    bar.PFenta = MakeInnerPanel(bar.PName, QStringLiteral("PFenta"), 234, 1);
    bar.P2 = MakeInnerPanel(bar.PName, QStringLiteral("P2"), 235, 220);
    trad->setParent(bar.P1);
    genLex->setParent(bar.P1);
    ok->setParent(bar.P2);
    cancel->setParent(bar.P2);
    trad->setGeometry(8, 5, 100, 30);
    genLex->setGeometry(116, 5, 110, 30);
    ok->setGeometry(4, 5, 100, 30);
    cancel->setGeometry(112, 5, 100, 30);
    for (QWidget *button : {static_cast<QWidget *>(trad), static_cast<QWidget *>(genLex), static_cast<QWidget *>(ok),
                            static_cast<QWidget *>(cancel)})
        button->show();
}

QPlainTextEdit *MakeMemo(QWidget *parent, const QString &name) {
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    return memo;
}

// Errors from the file reads, writes and editors are all reported the same way, as one error
// dialog with only an OK button.
void ShowEditorError(const std::exception &error) {
    QuorMessageDlgCall(QString::fromUtf8(error.what()), QString(), mtError, mbOK, mbOK);
}

// The form a component belongs to: its owner when that is a framework form.
TQuorForm *OwnerForm(QObject *obj) {
    // The search starts at the object's parent, so a form passed in is not returned for itself. A
    // null obj, or no framework form among the ancestors, gives nullptr.
    for (QObject *owner = obj ? obj->parent() : nullptr; owner; owner = owner->parent())
        if (auto *form = qobject_cast<TQuorForm *>(owner))
            return form;
    return nullptr;
}

// The owner's caption as a control shows it, translated and set back.
void TranslateOwnerCaption(QObject *owner) {
    // The checks run from the framework's own types to a generic string "Caption" property, and
    // finally to the window title. Each call passes Save true, so OK in the dialog also writes the
    // caption to the form's file.
    if (auto *label = qobject_cast<TLabel *>(owner)) {
        label->SetCaption(TranslateProperty(owner, TradPropCaption, label->Caption(), QString(), true));
    } else if (auto *panel = qobject_cast<TPanel *>(owner)) {
        panel->SetCaption(TranslateProperty(owner, TradPropCaption, panel->Caption(), QString(), true));
    } else if (auto *form = qobject_cast<TQuorTitleForm *>(owner)) {
        form->SetCaption(TranslateProperty(owner, TradPropCaption, form->GetCaption(), QString(), true));
    } else if (const QVariant caption = owner->property("Caption"); caption.metaType().id() == QMetaType::QString) {
        owner->setProperty("Caption", TranslateProperty(owner, TradPropCaption, caption.toString(), QString(), true));
    } else if (auto *widget = qobject_cast<QWidget *>(owner)) {
        widget->setWindowTitle(TranslateProperty(owner, TradPropCaption, widget->windowTitle(), QString(), true));
    }
}

}  // namespace

void TEditorBar::Resize(TQuorDBGrid *grid) {
    // OK and cancel in the middle of the width the lexicon buttons leave.
    const int filler = (PName->width() - P1->width() - P2->width()) / 2;
    PFenta->resize(qMax(filler, 0), PFenta->height());
    grid->ExpandToGridWidth();
}

// --- Object-translation dialog ------------------------------------------------------------

TFrmQuorTrad::TFrmQuorTrad(QWidget *owner) : TQuorDBEditForm(owner) {
    setObjectName(QStringLiteral("FrmQuorTrad"));
    setWindowTitle(QStringLiteral("Object translation"));
    SetCaption(QStringLiteral("Object translation"));
    resize(460, 330);
    // PName shows the key and property being edited; TranslateUnderKey sets its caption before
    // showing the dialog.
    PName = MakeBar(this, QStringLiteral("PName"), alTop, 26);
    PName->SetBevelOuter(bvLowered);
    TPanel *buttons = MakeBar(this, QStringLiteral("PButoane"), alBottom, 40);
    BOk = MakeButton(buttons, QStringLiteral("BOk"), mkOK, QStringLiteral("OK"), mrOk);
    BTrad = MakeButton(buttons, QStringLiteral("BTrad"), mkOK, QStringLiteral("Lexicon"), mrNone);
    BCancel = MakeButton(buttons, QStringLiteral("BCancel"), mkCancel, QStringLiteral("Renunt"), mrCancel);
    BTrad->setGeometry(8, 5, 100, 30);
    PlaceRightButtons(buttons, BOk, BCancel);
    // Memo holds the Romanian text and is read-only. MemoT is the only editable text and becomes
    // the dialog's result.
    Memo = MakeMemo(this, QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    // Placed under the top strip before alTop takes over, so it stacks below PName.
    Memo->setGeometry(0, TopStripsBottom(this), 460, 110);
    SetAlign(Memo, alTop);
    MemoT = MakeMemo(this, QStringLiteral("MemoT"));
    SetAlign(MemoT, alClient);
    // Lexicon fills MemoT without closing the dialog; OK still decides whether the text is used.
    connect(BTrad, &TButtonControl::OnClick, this, [this] {
        TranslateWithLexicon([this](TFDMemTable &lexicon) { LexiconStep(lexicon); });
    });
}

void TFrmQuorTrad::showEvent(QShowEvent *event) {
    TQuorDBEditForm::showEvent(event);
    // Focus goes to MemoT after the base show handling, so the translation can be typed at once.
    MemoT->setFocus(Qt::OtherFocusReason);
}

void TFrmQuorTrad::LexiconStep(TFDMemTable &Lexicon) {
    // The lookup uses the normalized Romanian text on the lexicon's Unic index (field Key). An
    // empty key or a miss leaves MemoT as it is.
    const QString key = NormalizeLexiconKey(Memo->toPlainText());
    if (!key.isEmpty() && Lexicon.FindKey({key}))
        MemoT->setPlainText(Lexicon.FieldByName(QStringLiteral("Text"))->AsString());
}

// --- Grid-translation editor --------------------------------------------------------------

TFrmTradGrid::TFrmTradGrid(QWidget *owner) : TQuorDBEditForm(owner) {
    setObjectName(QStringLiteral("FrmTradGrid"));
    setWindowTitle(QStringLiteral("Grid translate"));
    SetCaption(QStringLiteral("Grid translate"));
    resize(620, 330);
    BTrad = MakeButton(this, QStringLiteral("BTrad"), mkOK, QStringLiteral("Lexicon"), mrNone);
    BGenLex = MakeButton(this, QStringLiteral("BGenLex"), mkOK, QStringLiteral("Gen. lexicon"), mrNone);
    BOk = MakeButton(this, QStringLiteral("BOk"), mkOK, QStringLiteral("OK"), mrOk);
    BCancel = MakeButton(this, QStringLiteral("BCancel"), mkCancel, QStringLiteral("Renunt"), mrCancel);
    // The buttons are created on the form and reparented into the bar's strips by MakeEditorBar.
    MakeEditorBar(this, Bar, BTrad, BGenLex, BOk, BCancel);
    // Made after the button bar, so it sits above it. Memo and MemoT show the Romanian and
    // translated pick list of the column last entered.
    TPanel *lists = MakeBar(this, QStringLiteral("PListe"), alBottom, 130);
    auto *label = new TLabel(lists);
    label->setObjectName(QStringLiteral("LListe"));
    label->SetCaption(QStringLiteral("Lista de alegere valori din coloana curenta"));
    label->setGeometry(6, 0, 400, 20);
    SetAlign(label, alTop);
    Memo = MakeMemo(lists, QStringLiteral("Memo"));
    Memo->setGeometry(0, 20, 300, 110);
    SetAlign(Memo, alLeft);
    MemoT = MakeMemo(lists, QStringLiteral("MemoT"));
    SetAlign(MemoT, alClient);
    // Made last, so with alClient it fills what the strips leave.
    Grid = new TQuorDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    SetAlign(Grid, alClient);
    // Stays without a data set until Prepare gives it CD.
    source_ = std::make_unique<TQuorDBDataSource>();
    // Entering a column loads that column's pick lists into the two memos.
    Grid->OnColEnter = [this](TCustomDBGrid *) {
        if (TField *field = Grid->SelectedField())
            SelectColumn(field->FieldName());
    };
    // Leaving MemoT writes both memos back into CDP (see LeaveMemoT).
    MemoT->installEventFilter(this);
    connect(BTrad, &TButtonControl::OnClick, this, [this] {
        TranslateWithLexicon([this](TFDMemTable &lexicon) { LexiconStep(lexicon); });
    });
    connect(BGenLex, &TButtonControl::OnClick, this, [] { GenerateLexicon(); });
}

// source_ and CD are members destroyed right after this body, while Grid, a child widget, lives on
// until the base destructor. It is detached so it does not point at them meanwhile.
TFrmTradGrid::~TFrmTradGrid() { Grid->SetDataSource(nullptr); }

void TFrmTradGrid::resizeEvent(QResizeEvent *event) {
    TQuorDBEditForm::resizeEvent(event);
    // The Romanian and the translated list share the width.
    Memo->resize(Memo->parentWidget()->width() / 2, Memo->height());
    // Recentres OK and cancel for the new width.
    Bar.Resize(Grid);
}

void TFrmTradGrid::showEvent(QShowEvent *event) {
    TQuorDBEditForm::showEvent(event);
    Grid->setFocus(Qt::OtherFocusReason);
}

bool TFrmTradGrid::eventFilter(QObject *watched, QEvent *event) {
    // The memo's texts are stored on focus-out, and the event then passes on to the base handling
    // unchanged.
    if (watched == MemoT && event->type() == QEvent::FocusOut)
        LeaveMemoT();
    return TQuorDBEditForm::eventFilter(watched, event);
}

QString TFrmTradGrid::ColumnField(int index) const {
    TColumn *column = GridOrig->Columns()->Items(index);
    // A column with no field name still gets a table field, named "Selector", so CD and CDP have
    // one field per grid column.
    return column->FieldName().isEmpty() ? QStringLiteral("Selector") : column->FieldName();
}

bool TFrmTradGrid::Translatable(int index) const {
    TColumn *column = GridOrig->Columns()->Items(index);
    // Columns with no field and the AUTONUMBERING column (compared case-insensitively) are never
    // read, taught or saved.
    return !column->FieldName().isEmpty() && column->FieldName().toUpper() != QLatin1String("AUTONUMBERING");
}

void TFrmTradGrid::Prepare() {
    // GridOrig must be set before Prepare. Without it nothing is built, and Save returns at once
    // because CD stays null.
    if (!GridOrig)
        return;
    // FormaName names the translation file and GridOrigName prefixes every key. A search form
    // supplies both; otherwise the owning form's name and the grid's own name are used, and a grid
    // without a form uses its parent's name.
    TQuorForm *form = OwnerForm(GridOrig);
    if (const IQuorSearchFormNames *search = SearchFormNames(form)) {
        FormaName = search->TranslationFileName();
        GridOrigName = search->TranslationGridName();
    } else {
        FormaName = form ? form->objectName() : (GridOrig->parent() ? GridOrig->parent()->objectName() : QString());
        GridOrigName = GridOrig->objectName();
    }
    const int count = GridOrig->Columns()->Count();
    // CD holds column titles and CDP holds pick lists, both as 500-wide strings. Records are
    // numbered from 1: row 1 is Romanian and row 2 the current language, and CDP's rows 3 and 4
    // keep the titles and lists as loaded, for Teach.
    CD = std::make_unique<TFDMemTable>();
    CDP = std::make_unique<TFDMemTable>();
    for (int i = 0; i < count; ++i) {
        CD->FieldDefs().Add(ColumnField(i), TFieldType::ftWideString, 500);
        CDP->FieldDefs().Add(ColumnField(i), TFieldType::ftWideString, 500);
    }
    CD->CreateDataSet();
    CDP->CreateDataSet();
    // Column looks as in the grid being translated.
    Grid->Columns()->Clear();
    for (int i = 0; i < count; ++i) {
        TColumn *from = GridOrig->Columns()->Items(i);
        TColumn *to = Grid->Columns()->Add();
        to->SetFieldName(ColumnField(i));
        to->SetWidth(from->Width());
        to->SetVisible(from->Visible());
        to->SetColor(from->Color());
        to->Title()->SetCaption(from->Title()->Caption());
        to->Title()->SetColor(from->Title()->Color());
        // The cells' font in the editor's face, coloured as in the grid being translated.
        to->SetFont({to->Font().Font, from->Font().Color});
        // The AUTONUMBERING column is read-only in the editor.
        to->SetReadOnly(from->FieldName().toUpper() == QLatin1String("AUTONUMBERING"));
        auto *quorTo = dynamic_cast<TQuorDBColumn *>(to);
        if (auto *quorFrom = dynamic_cast<TQuorDBColumn *>(from); quorTo && quorFrom) {
            quorTo->SetSortable(quorFrom->Sortable());
            quorTo->SetHidden(quorFrom->StoredHidden());
            const TQuorDBColumnTitleCtrlProps &source = quorFrom->QuorTitle()->ButtonProps();
            TQuorDBColumnTitleCtrlProps &target = quorTo->QuorTitle()->ButtonProps();
            target.SetAlignment(source.Alignment());
            target.SetKind(source.Kind());
            target.SetCaption(source.Caption());
            target.SetWidth(source.Width());
            target.SetLeft(source.Left());
        }
        // The texts take whatever width the editor is given.
        if (quorTo)
            quorTo->SetDynamicWidth(true);
    }
    // The editor is made as wide as the original grid plus both borders, so the copied column
    // widths fit.
    resize(GridOrig->width() + 2 * BorderWidth(), height());
    // Two title rows and four pick-list rows of empty strings are appended before load fills rows
    // 1 and 2.
    for (int row = 0; row < 2; ++row)
        CD->AppendRecord(std::vector<TValue>(static_cast<std::size_t>(count), TValue(QString())));
    for (int row = 0; row < 4; ++row)
        CDP->AppendRecord(std::vector<TValue>(static_cast<std::size_t>(count), TValue(QString())));
    // Reads one language into the given row of both tables. The defaults are the grid's present
    // texts, so a key missing from that language's file shows what the grid shows now. An active
    // title control is read under the ".Button." key, with its own caption as the default.
    const auto load = [this, count](const QString &lang, int row) {
        TLanguageRead read(lang, FormaName);
        CD->SetRecNo(row);
        CDP->SetRecNo(row);
        CD->Edit();
        CDP->Edit();
        for (int i = 0; i < count; ++i) {
            if (!Translatable(i))
                continue;
            TColumn *column = GridOrig->Columns()->Items(i);
            const QString field = column->FieldName();
            TQuorDBColumnTitleCtrlProps *control = ActiveTitleControl(column);
            const QString title = control
                                      ? read.Read(GridOrigName + ButtonKey + field, TradPropCaption, control->Caption())
                                      : read.Read(GridOrigName + TitleKey + field, TradPropCaption, column->Title()->Caption());
            CD->FieldByName(field)->SetAsString(title);
            // Pick lists are stored as one newline-joined text; a column without a pick list keeps
            // an empty cell.
            if (!column->PickList().isEmpty())
                CDP->FieldByName(field)->SetAsString(
                    read.Read(GridOrigName + PickListKey + field, TradPropText, JoinLines(column->PickList())));
        }
        CD->Post();
        CDP->Post();
    };
    // Romanian goes into row 1 first, then the current language into row 2. Each load ends its
    // reader before the next starts.
    load(QStringLiteral("RO"), 1);
    load(CurrentLang, 2);
    // Rows 3 and 4 keep the titles and pick lists as loaded in the current language.
    CDP->SetRecNo(2);
    // Both tables sit on row 2 before the copy; titles come from CD and lists from CDP, field by
    // field index.
    std::vector<QString> titles, lists;
    CD->SetRecNo(2);
    for (int i = 0; i < count; ++i) {
        titles.push_back(CD->Fields(i)->AsString());
        lists.push_back(CDP->Fields(i)->AsString());
    }
    for (int row : {3, 4}) {
        CDP->SetRecNo(row);
        CDP->Edit();
        for (int i = 0; i < count; ++i)
            CDP->Fields(i)->SetAsString(row == 3 ? titles[static_cast<std::size_t>(i)] : lists[static_cast<std::size_t>(i)]);
        CDP->Post();
    }
    // CD becomes the grid's data, and the cursor ends on row 1 with the Romanian titles.
    source_->SetDataSet(CD.get());
    Grid->SetDataSource(source_.get());
    CD->First();
}

void TFrmTradGrid::SelectColumn(const QString &Field) {
    // An unknown field, or CDP not built yet, leaves the memos as they are. LastField records the
    // column that LeaveMemoT must write back to.
    if (!CDP || CDP->FieldDefs().IndexOf(Field) < 0)
        return;
    CDP->SetRecNo(1);
    Memo->setPlainText(CDP->FieldByName(Field)->AsString());
    CDP->SetRecNo(2);
    MemoT->setPlainText(CDP->FieldByName(Field)->AsString());
    LastField = Field;
}

void TFrmTradGrid::LeaveMemoT() {
    // Both memos are written back, Memo to row 1 and MemoT to row 2, because the Romanian list is
    // editable here too. Clearing LastField makes later calls do nothing until a column is
    // selected again.
    if (LastField.isEmpty() || !CDP)
        return;
    CDP->SetRecNo(1);
    CDP->Edit();
    CDP->FieldByName(LastField)->SetAsString(Memo->toPlainText());
    CDP->Post();
    CDP->SetRecNo(2);
    CDP->Edit();
    CDP->FieldByName(LastField)->SetAsString(MemoT->toPlainText());
    CDP->Post();
    LastField.clear();
}

void TFrmTradGrid::LexiconStep(TFDMemTable &Lexicon) {
    if (!CD)
        return;
    // Looks up a field's row 1 (Romanian) text and, on a match, puts the lexicon's Text into row
    // 2. A miss or an empty key leaves row 2 unchanged.
    const auto fill = [&Lexicon](TFDMemTable &table, const QString &field) {
        table.SetRecNo(1);
        const QString key = NormalizeLexiconKey(table.FieldByName(field)->AsString());
        if (key.isEmpty() || !Lexicon.FindKey({key}))
            return;
        const QString text = Lexicon.FieldByName(QStringLiteral("Text"))->AsString();
        table.SetRecNo(2);
        table.Edit();
        table.FieldByName(field)->SetAsString(text);
        table.Post();
    };
    // Titles and, where a column has a pick list, the newline-joined list each go through the same
    // lookup.
    for (int i = 0; i < GridOrig->Columns()->Count(); ++i) {
        if (!Translatable(i))
            continue;
        fill(*CD, ColumnField(i));
        if (!GridOrig->Columns()->Items(i)->PickList().isEmpty())
            fill(*CDP, ColumnField(i));
    }
    CD->First();
}

void TFrmTradGrid::Save() {
    if (!GridOrig || !CD)
        return;
    // A pending grid edit is posted and the memos' texts taken in first, so the last typed texts
    // are saved.
    if (CD->State() == TDataSetState::dsEdit || CD->State() == TDataSetState::dsInsert)
        CD->Post();
    LeaveMemoT();
    TLanguageWrite write(FormaName);
    for (int i = 0; i < GridOrig->Columns()->Count(); ++i) {
        if (!Translatable(i))
            continue;
        TColumn *column = GridOrig->Columns()->Items(i);
        const QString field = column->FieldName();
        // For each column: row 1 is the Romanian title, row 2 the translated title, and CDP row 3
        // the title as loaded.
        CD->SetRecNo(1);
        const QString romanian = CD->FieldByName(field)->AsString();
        CD->SetRecNo(2);
        const QString title = CD->FieldByName(field)->AsString();
        CDP->SetRecNo(3);
        // With an active title control, the caption is written under the ".Button." key and set on
        // the control, as well as under the ".Title." key.
        if (TQuorDBColumnTitleCtrlProps *control = ActiveTitleControl(column)) {
            write.Write(GridOrigName + ButtonKey + field, TradPropCaption, title);
            control->SetCaption(title);
        }
        Teach(romanian, title, CDP->FieldByName(field)->AsString());
        write.Write(GridOrigName + TitleKey + field, TradPropCaption, title);
        // The original grid shows the new title at once, without reopening the form.
        column->Title()->SetCaption(title);
        if (column->PickList().isEmpty())
            continue;
        CDP->SetRecNo(1);
        const QString romanianList = CDP->FieldByName(field)->AsString();
        CDP->SetRecNo(2);
        const QString list = CDP->FieldByName(field)->AsString();
        CDP->SetRecNo(4);
        const QString before = CDP->FieldByName(field)->AsString();
        write.Write(GridOrigName + PickListKey + field, TradPropText, list);
        // TextLines splits the newline-joined list back into items for the live column.
        column->SetPickList(TextLines(list));
        // Row 4, the list as loaded, decides whether the list is taught.
        Teach(romanianList, list, before);
    }
    // One flush after all keys are written.
    write.Flush();
}

// --- Text-translation editor --------------------------------------------------------------

TQuorTradTextFrm::TQuorTradTextFrm(QWidget *owner) : TQuorDBEditForm(owner) {
    setObjectName(QStringLiteral("QuorTradTextFrm"));
    setWindowTitle(QStringLiteral("Traducere texte"));
    SetCaption(QStringLiteral("Traducere texte"));
    resize(720, 460);
    BTrad = MakeButton(this, QStringLiteral("BTrad"), mkOK, QStringLiteral("Lexicon"), mrNone);
    BGenLex = MakeButton(this, QStringLiteral("BGenLex"), mkOK, QStringLiteral("Gen. lexicon"), mrNone);
    BOk = MakeButton(this, QStringLiteral("BOk"), mkOK, QStringLiteral("OK"), mrOk);
    BCancel = MakeButton(this, QStringLiteral("BCancel"), mkCancel, QStringLiteral("Renunt"), mrCancel);
    MakeEditorBar(this, Bar, BTrad, BGenLex, BOk, BCancel);
    // Memo (Romanian, read-only) and MemoT (translation) show the current row's Text and Trad
    // through source_.
    TPanel *memos = MakeBar(this, QStringLiteral("PMemo"), alBottom, 110);
    Memo = new TQuorDBActiveMemo(memos);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setGeometry(0, 0, 360, 110);
    SetAlign(Memo, alLeft);
    MemoT = new TQuorDBActiveMemo(memos);
    MemoT->setObjectName(QStringLiteral("MemoT"));
    SetAlign(MemoT, alClient);
    // One row of cells over the grid's columns; the grid lays its cells out once it has it.
    GFilter = new TQuorStringGrid(this);
    GFilter->setObjectName(QStringLiteral("GFilter"));
    GFilter->SetFixedRows(0);
    GFilter->SetRowCount(1);
    GFilter->SetScrollBars(TScrollStyle::ssNone);
    GFilter->setGeometry(0, TopStripsBottom(this), width(), 22);
    SetAlign(GFilter, alTop);
    Grid = new TQuorDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    SetAlign(Grid, alClient);
    // Name is the file key, Obj the component's handle, and Text the Romanian text. Trad is the
    // translation and Type the property type or TradTypeGrid. TextOrig keeps the form's own text
    // and TradOrig the translation as loaded.
    CD = std::make_unique<TFDMemTable>();
    CD->FieldDefs().Add(QStringLiteral("Name"), TFieldType::ftString, 100);
    CD->FieldDefs().Add(QStringLiteral("Obj"), TFieldType::ftInteger);
    CD->FieldDefs().Add(QStringLiteral("Text"), TFieldType::ftWideString, 3000);
    CD->FieldDefs().Add(QStringLiteral("Trad"), TFieldType::ftWideString, 3000);
    CD->FieldDefs().Add(QStringLiteral("Type"), TFieldType::ftInteger);
    CD->FieldDefs().Add(QStringLiteral("TextOrig"), TFieldType::ftWideString, 3000);
    CD->FieldDefs().Add(QStringLiteral("TradOrig"), TFieldType::ftWideString, 3000);
    // The Name index orders the rows by key. A button gives two rows with the same name, told
    // apart by Type.
    CD->AddIndex(QStringLiteral("Name"), QStringLiteral("Name"));
    CD->SetIndexName(QStringLiteral("Name"));
    CD->CreateDataSet();
    source_ = std::make_unique<TQuorDBDataSource>(this);  // the form's: its memo edits through it
    source_->SetDataSet(CD.get());
    // With AutoEdit, typing in MemoT or in the grid's Trad column puts the row into edit without
    // an explicit Edit call.
    source_->SetAutoEdit(true);
    Memo->SetDataSource(source_.get());
    Memo->SetDataField(QStringLiteral("Text"));
    Memo->SetReadOnly(true);
    MemoT->SetDataSource(source_.get());
    MemoT->SetDataField(QStringLiteral("Trad"));
    const struct {
        const char *field;
        const char *title;
        int width;
        bool readOnly;
        bool grows;
    } columns[] = {{"Name", "Nume", 150, true, true}, {"Text", "Text", 240, true, true},
                   {"Trad", "Traducere", 240, false, true}, {"Type", "Tip", 40, true, false}};
    for (const auto &c : columns) {
        TColumn *column = Grid->Columns()->Add();
        column->SetFieldName(QString::fromLatin1(c.field));
        column->Title()->SetCaption(QString::fromLatin1(c.title));
        column->SetWidth(c.width);
        column->SetReadOnly(c.readOnly);
        if (auto *quor = dynamic_cast<TQuorDBColumn *>(column))
            quor->SetDynamicWidth(c.grows);
    }
    // Column 2 is Trad; its ellipsis button runs EditRow.
    Grid->Columns()->Items(2)->SetButtonStyle(TColumnButtonStyle::cbsEllipsis);
    // GFilter becomes the grid's filter row; the rows it hides are the ones TAllRows brings back.
    Grid->SetFilterGrid(GFilter);
    Grid->OnEditButtonClick = [this](TCustomDBGrid *) { EditRow(); };
    connect(BTrad, &TButtonControl::OnClick, this, [this] {
        TranslateWithLexicon([this](TFDMemTable &lexicon) { LexiconStep(lexicon); });
    });
    connect(BGenLex, &TButtonControl::OnClick, this, [] { GenerateLexicon(); });
}

void TQuorTradTextFrm::resizeEvent(QResizeEvent *event) {
    TQuorDBEditForm::resizeEvent(event);
    // The Romanian and translated memos share the width equally.
    Memo->resize(Memo->parentWidget()->width() / 2, Memo->height());
    Bar.Resize(Grid);
}

TQuorTradTextFrm::~TQuorTradTextFrm() {
    // Same reason as in the grid editor, plus the memos: all three are bound to source_, which is
    // destroyed right after this body.
    Grid->SetDataSource(nullptr);
    Memo->SetDataSource(nullptr);
    MemoT->SetDataSource(nullptr);
}

void TQuorTradTextFrm::AddRow(const QString &Name, QObject *Obj, int Type, const QString &Text) {
    // Components without a name have no key, and texts that IsUntranslatableText rejects are
    // skipped. Trad and TradOrig start empty, and Prepare fills them from the files.
    if (Name.isEmpty() || IsUntranslatableText(Text))
        return;
    CD->AppendRecord({Name, ControlHandle(Obj), Text, QString(), Type, Text, QString()});
}

void TQuorTradTextFrm::Prepare() {
    // FormOwner must be set before Prepare; without it nothing is built.
    if (!FormOwner)
        return;
    // The file name comes from the first rule that applies: the text module's name, the search
    // form's file name, the form's name, or the object's name.
    if (auto *module = qobject_cast<TTextModule *>(FormOwner.data()))
        FormaName = module->objectName();
    else if (const IQuorSearchFormNames *search = SearchFormNames(FormOwner.data()))
        FormaName = search->TranslationFileName();
    else if (TQuorForm *form = qobject_cast<TQuorForm *>(FormOwner.data()))
        FormaName = form->objectName();
    else
        FormaName = FormOwner->objectName();
    // Progress opens here and closes with DoneProgress at the end. TranslateControlEditors also
    // closes it when Prepare throws.
    InitProgress(nullptr, nullptr, nullptr, QStringLiteral("Pregatesc forma pentru traducere texte"), false);
    // Rows are cleared first, so a second Prepare does not duplicate them.
    CD->EmptyDataSet();
    // A window gets a row for its own title, keyed by FormaName.
    if (auto *form = qobject_cast<QWidget *>(FormOwner.data()); form && form->isWindow())
        AddRow(FormaName, form, TradPropCaption, form->windowTitle());
    // A text module's components are its children; other owners use OwnedComponents.
    const QList<QObject *> components = qobject_cast<TTextModule *>(FormOwner.data())
                                            ? QList<QObject *>(FormOwner->children())
                                            : OwnedComponents(FormOwner);
    ShowProgress(QStringLiteral("Parcurgere componente"), 0, static_cast<int>(components.size()), QStringLiteral(" "));
    for (QObject *component : components) {
        StepProgress(QStringLiteral("Parcurgere componente"));
        const QString name = component->objectName();
        if (qobject_cast<TQuorTitleBar *>(component)) {
            continue;  // it shows the form's caption, which has its row
        } else if (auto *text = qobject_cast<TmlText *>(component)) {
            AddRow(name, component, TradPropText, text->Text());
        } else if (qobject_cast<TQuorDBCustomGrid *>(component)) {
            // A grid gets one row that only opens the grid editor from EditRow. Both reads and
            // Save skip such rows.
            AddRow(name, component, TradTypeGrid, name);
        } else if (auto *valueCombo = qobject_cast<TQuorDBActiveCombo *>(component)) {
            // Its full value==caption lines, as its own translation reads them: captions alone
            // would lose the values on the next opening.
            AddRow(name + QStringLiteral(".PickList"), component, TradPropText, JoinLines(valueCombo->TranslationLines()));
        } else if (auto *combo = qobject_cast<QComboBox *>(component)) {
            AddRow(name + QStringLiteral(".PickList"), component, TradPropText, JoinLines(ComboItems(combo)));
        } else if (auto *action = qobject_cast<QAction *>(component)) {
            AddRow(name, component, TradPropCaption, action->text());
        } else if (auto *button = qobject_cast<TButtonControl *>(component)) {
            const QVariant caption = button->property("Caption");
            AddRow(name, component, TradPropCaption, caption.isValid() ? caption.toString() : button->text());
            AddRow(name, component, TradPropHint, button->toolTip());
        } else if (const TPublishedText published = PublishedTranslationText(component); published == TPublishedText::Items) {
            AddRow(name, component, TradPropText, JoinLines(component->property("Items").toStringList()));
        } else if (published == TPublishedText::Caption) {
            AddRow(name, component, TradPropCaption, component->property("Caption").toString());
        } else if (auto *label = qobject_cast<TLabel *>(component)) {
            AddRow(name, component, TradPropCaption, label->Caption());
        }
    }
    {
        // The Romanian pass puts the RO file's value in Text, with the form's own text as the
        // default, so a missing key shows the form's text. Grid rows get a fixed prompt instead.
        TLanguageRead romanian(QStringLiteral("RO"), FormaName);
        for (CD->First(); !CD->Eof(); CD->Next()) {
            const int type = CD->FieldByName(QStringLiteral("Type"))->AsInteger();
            CD->Edit();
            if (type == TradTypeGrid) {
                CD->FieldByName(QStringLiteral("Text"))->SetAsString(QStringLiteral("Press to translate"));
            } else {
                const QString name = CD->FieldByName(QStringLiteral("Name"))->AsString();
                const QString text = romanian.Read(name, type, CD->FieldByName(QStringLiteral("TextOrig"))->AsString());
                CD->FieldByName(QStringLiteral("Text"))->SetAsString(text);
            }
            CD->Post();
        }
    }
    {
        TLanguageRead current(CurrentLang, FormaName);
        for (CD->First(); !CD->Eof(); CD->Next()) {
            const int type = CD->FieldByName(QStringLiteral("Type"))->AsInteger();
            if (type == TradTypeGrid)
                continue;
            // Empty while the language's file has none: an untranslated text shows as such,
            // and OK does not store the form's own text as its translation.
            const QString name = CD->FieldByName(QStringLiteral("Name"))->AsString();
            const QString trad = current.Read(name, type, CD->FieldByName(QStringLiteral("Trad"))->AsString());
            CD->Edit();
            CD->FieldByName(QStringLiteral("Trad"))->SetAsString(trad);
            // TradOrig keeps the loaded translation, so Save teaches only rows whose Trad changed.
            CD->FieldByName(QStringLiteral("TradOrig"))->SetAsString(trad);
            CD->Post();
        }
    }
    // Progress closes before the grid is bound, and the cursor then moves to the first row.
    DoneProgress();
    Grid->SetDataSource(source_.get());
    GridLayout(Grid)->InitConfig(objectName(), QStringLiteral("0"), QStringLiteral("?"));
    CD->First();
}

void TQuorTradTextFrm::EditRow() {
    // On a text row, the ellipsis just moves focus to MemoT for editing.
    if (CD->FieldByName(QStringLiteral("Type"))->AsInteger() != TradTypeGrid) {
        MemoT->setFocus(Qt::OtherFocusReason);
        return;
    }
    // On a grid row, the stored handle is turned back into the component. A handle that gives no
    // object does nothing; otherwise the grid editor opens and saves to its own keys.
    if (QObject *grid = ControlFromHandle(CD->FieldByName(QStringLiteral("Obj"))->AsInteger()))
        TranslateControlEditors(grid);
}

void TQuorTradTextFrm::LexiconStep(TFDMemTable &Lexicon) {
    // Filtered-out rows are translated too. A match overwrites Trad even when it already holds
    // text, and the cursor goes back to the first row.
    const TAllRows all(*CD);
    for (CD->First(); !CD->Eof(); CD->Next()) {
        const QString key = NormalizeLexiconKey(CD->FieldByName(QStringLiteral("Text"))->AsString());
        if (key.isEmpty() || !Lexicon.FindKey({key}))
            continue;
        CD->Edit();
        CD->FieldByName(QStringLiteral("Trad"))->SetAsString(Lexicon.FieldByName(QStringLiteral("Text"))->AsString());
        CD->Post();
    }
    CD->First();
}

void TQuorTradTextFrm::Save() {
    // Posts a Trad typed into MemoT or the grid that is still in edit.
    if (CD->State() == TDataSetState::dsEdit || CD->State() == TDataSetState::dsInsert)
        CD->Post();
    const TAllRows all(*CD);
    TLanguageWrite write(FormaName);
    // Every non-grid row is written, even with an empty Trad, so an emptied translation is stored
    // as empty.
    for (CD->First(); !CD->Eof(); CD->Next()) {
        const int type = CD->FieldByName(QStringLiteral("Type"))->AsInteger();
        if (type == TradTypeGrid)
            continue;
        const QString trad = CD->FieldByName(QStringLiteral("Trad"))->AsString();
        write.Write(CD->FieldByName(QStringLiteral("Name"))->AsString(), type, trad);
        // Teach compares against TradOrig, so only changed rows reach the lexicon.
        Teach(CD->FieldByName(QStringLiteral("Text"))->AsString(), trad, CD->FieldByName(QStringLiteral("TradOrig"))->AsString());
    }
    write.Flush();
}

// --- Operations ---------------------------------------------------------------------------

void TranslateWithLexicon(const std::function<void(TFDMemTable &)> &Apply) {
    // An empty callback, or a missing lexicon file, returns silently without any message.
    if (!Apply)
        return;
    // The lexicon "Lexicon_<language>.FDS" is looked up case-insensitively in the RO folder,
    // whatever the current language.
    const QString file = FindFileNoCase(MultilangFolder(QStringLiteral("RO")), QStringLiteral("Lexicon_") + CurrentLang + QStringLiteral(".FDS"));
    if (file.isEmpty())
        return;
    TFDMemTable lexicon;
    try {
        lexicon.LoadFromFile(file);
        // The Unic index on Key is added when the file lacks it, because every LexiconStep calls
        // FindKey against it.
        if (!lexicon.IndexDefs().Find(QStringLiteral("Unic")))
            lexicon.AddIndex(QStringLiteral("Unic"), QStringLiteral("Key"));
        lexicon.SetIndexName(QStringLiteral("Unic"));
    } catch (const std::exception &error) {
        ShowEditorError(error);
        return;
    }
    Apply(lexicon);
}

QString TranslationFileOf(QObject *Obj) {
    // An empty result (no owner form and no search names) makes TranslateUnderKey return the text
    // unchanged.
    TQuorForm *form = OwnerForm(Obj);
    if (const IQuorSearchFormNames *search = SearchFormNames(form))
        return search->TranslationFileName();
    return form ? form->objectName() : QString();
}

namespace {

// The one-property dialog for a key; comboItems: the key holds a combo box's items, whose
// current translation is the one the language's file keeps.
QString TranslateUnderKey(QObject *Obj, int PropType, const QString &Text, const QString &key, bool comboItems,
                          bool Save) {
    // result starts as Text, so empty input, no file, cancel and an error before OK all return the
    // text unchanged.
    QString result = Text;
    const QString fileName = TranslationFileOf(Obj);
    if (Text.isEmpty() || fileName.isEmpty())
        return result;
    // PropType clamped to 1..3 picks the header's property name: key "BSave" with type 2 shows
    // "BSave.Hint", and any other value shows as Caption or Text.
    static const char *const propertyNames[] = {"", "Caption", "Hint", "Text"};
    QString romanian;
    QString shown = Text;
    try {
        {
            // The Romanian read, defaulting to Text, ends before the current-language read starts.
            TLanguageRead read(QStringLiteral("RO"), fileName);
            romanian = read.Read(key, PropType, Text);
        }
        // For combo items, the shown translation is the current file's value, with the Romanian
        // text as default. Otherwise it is the control's present text.
        if (comboItems) {
            TLanguageRead read(CurrentLang, fileName);
            shown = read.Read(key, PropType, romanian);
        }
        TFrmQuorTrad dialog;
        dialog.PName->SetCaption(key + u'.' + QString::fromLatin1(propertyNames[qBound(1, PropType, 3)]));
        dialog.Memo->setPlainText(romanian);
        dialog.MemoT->setPlainText(shown);
        if (ShowModally(&dialog) != mrOk)
            return result;
        result = dialog.MemoT->toPlainText();
        // With Save false the file is left untouched and only the text is returned. Teach runs
        // either way when the text changed.
        if (Save) {
            TLanguageWrite write(fileName);
            write.Write(key, PropType, result);
            write.Flush();
        }
        Teach(romanian, result, shown);
    } catch (const std::exception &error) {
        // An error after OK still returns what was typed, because result was set before the write.
        ShowEditorError(error);
    }
    return result;
}

}  // namespace

QString TranslateProperty(QObject *Obj, int PropType, const QString &Text, const QString &ItemText, bool Save) {
    // A combo's items use "<name>.PickList", the same key the text editor's rows use. A non-empty
    // ItemText gives "Item.<ItemText>" whatever the object's name. Otherwise the object's name is
    // the key.
    const bool comboItems = PropType == TradPropText && qobject_cast<QComboBox *>(Obj);
    QString key = Obj->objectName();
    if (comboItems)
        key += QStringLiteral(".PickList");
    else if (!ItemText.isEmpty())
        key = QStringLiteral("Item.") + ItemText;
    return TranslateUnderKey(Obj, PropType, Text, key, comboItems, Save);
}

bool TranslateControlEditors(QObject *Obj) {
    // Returns false only when the lexicon is off or Obj is null. Every other path returns true,
    // including when no branch matches.
    if (!LexiconOn || !Obj)
        return false;
    // A component without a parent cannot be placed in a file; an error is shown and the call
    // counts as handled.
    if (!Obj->parent()) {
        QuorMessageDlgCall(QStringLiteral("QR_EditForm = nil!"), QString(), mtError, mbOK, mbOK);
        return true;
    }
    // A component named as its owner stands for it: the owner's caption is translated.
    if (QObject *owner = Obj->parent(); !Obj->objectName().isEmpty() && owner->objectName() == Obj->objectName()) {
        TranslateOwnerCaption(owner);
        return true;
    }
    // A title bar opens the whole-form text editor for its window. Save runs only on OK, and
    // Retranslate then applies the new texts to the open form.
    if (auto *bar = qobject_cast<TQuorTitleBar *>(Obj)) {
        TQuorTradTextFrm editor;
        editor.FormOwner = bar->window();
        try {
            editor.Prepare();
            if (ShowModally(&editor) == mrOk) {
                editor.Save();
                if (auto *form = qobject_cast<TQuorForm *>(bar->window()))
                    form->Retranslate();
            }
        } catch (const std::exception &error) {
            // Closes the progress window that Prepare may have left open.
            DoneProgress();
            ShowEditorError(error);
        }
        return true;
    }
    if (auto *grid = qobject_cast<TQuorDBCustomGrid *>(Obj)) {
        // A grid opens the grid editor; its Save writes the file and updates the grid's titles and
        // pick lists live.
        TFrmTradGrid editor;
        editor.GridOrig = grid;
        try {
            editor.Prepare();
            if (ShowModally(&editor) == mrOk)
                editor.Save();
        } catch (const std::exception &error) {
            ShowEditorError(error);
        }
        return true;
    }
    if (auto *combo = qobject_cast<TQuorDBActiveCombo *>(Obj)) {
        // The combo's value==caption lines are edited as one text, and ReplaceItems gets the
        // resulting lines.
        const QStringList answer =
            TextLines(TranslateProperty(Obj, TradPropText, JoinLines(combo->TranslationLines()), QString(), true));
        combo->ReplaceItems(answer);
        return true;
    }
    if (auto *combo = qobject_cast<QComboBox *>(Obj)) {
        const QStringList items = ComboItems(combo);
        const QString text = combo->currentText();
        const QStringList answer = TextLines(TranslateProperty(Obj, TradPropText, JoinLines(items), QString(), true));
        // Items change only when the list differs. The current index is kept but clamped: index 5
        // with 3 new items becomes 2, and an empty list gives -1.
        if (answer != items) {
            const int index = combo->currentIndex();
            combo->clear();
            combo->addItems(answer);
            combo->setCurrentIndex(qMin(index, static_cast<int>(answer.size()) - 1));
        }
        // The text too, under the combo's own name as the form's translation pass reads it.
        SetComboText(combo, TranslateUnderKey(Obj, TradPropText, text, Obj->objectName(), false, true));
        return true;
    }
    if (auto *action = qobject_cast<QAction *>(Obj)) {
        action->setText(TranslateProperty(Obj, TradPropCaption, action->text(), QString(), true));
        return true;
    }
    // Caption goes through the Caption property when the button has one, else its text. The
    // tooltip is translated separately as a hint.
    if (auto *button = qobject_cast<TButtonControl *>(Obj)) {
        const QVariant caption = button->property("Caption");
        const QString text = caption.isValid() ? caption.toString() : button->text();
        const QString translated = TranslateProperty(Obj, TradPropCaption, text, QString(), true);
        if (caption.isValid())
            button->setProperty("Caption", translated);
        else
            button->setText(translated);
        button->setToolTip(TranslateProperty(Obj, TradPropHint, button->toolTip(), QString(), true));
        return true;
    }
    // Components publishing Items or Caption are handled by property name. None falls through to
    // the panel and label checks.
    switch (PublishedTranslationText(Obj)) {
    case TPublishedText::Items: {
        const QStringList items = Obj->property("Items").toStringList();
        Obj->setProperty("Items", TextLines(TranslateProperty(Obj, TradPropText, JoinLines(items), QString(), true)));
        return true;
    }
    case TPublishedText::Caption:
        Obj->setProperty("Caption", TranslateProperty(Obj, TradPropCaption, Obj->property("Caption").toString(), QString(), true));
        return true;
    case TPublishedText::None:
        break;
    }
    if (auto *panel = qobject_cast<TPanel *>(Obj)) {
        panel->SetCaption(TranslateProperty(Obj, TradPropCaption, panel->Caption(), QString(), true));
        return true;
    }
    if (auto *label = qobject_cast<TLabel *>(Obj)) {
        label->SetCaption(TranslateProperty(Obj, TradPropCaption, label->Caption(), QString(), true));
        return true;
    }
    return true;
}

TShowTranslationEditor SetShowTranslationEditor(TShowTranslationEditor show) {
    // Returns the hook it replaces so a caller can restore it later; an empty hook brings back
    // plain ShowModal.
    TShowTranslationEditor previous = std::move(ShowEditor());
    ShowEditor() = std::move(show);
    return previous;
}

namespace {

// The form's translation file through the base form's reader interface.
class TFileTranslationReader : public TTranslationReader {
public:
    // The reader is tied to its file on construction, and Open tells the factory whether that file
    // could be read.
    explicit TFileTranslationReader(const QString &file) { reader_.SetFileName(file); }
    QString ReadText(const QString &Key, int Property, const QString &Default) override {
        return reader_.ReadValue(Key, Property, Default);
    }
    bool Open() const { return reader_.IsOpen(); }

private:
    TQuorXMLControlReaderT reader_;
};

}  // namespace

void InstallTranslation() {
    SetTranslationReaderFactory([](const QString &formName) -> std::unique_ptr<TTranslationReader> {
        // No reader is made when translation is off, the form name is empty or not a safe path
        // part, the file is missing from the current language's folder, or it does not open.
        if (!TranslationOn || formName.isEmpty() || !IsSafePathComponent(formName))
            return nullptr;
        const QString file = FindFileNoCase(MultilangFolder(CurrentLang), formName + QStringLiteral(".FDS"));
        if (file.isEmpty())
            return nullptr;
        auto reader = std::make_unique<TFileTranslationReader>(file);
        if (!reader->Open())
            return nullptr;
        return reader;
    });
    // Components reach the editors through this hook; its result is TranslateControlEditors'
    // handled flag.
    SetTranslateControlHook([](QObject *component) { return TranslateControlEditors(component); });
    TLanguageProgress progress;
    progress.Init = [](const QString &title) { InitProgress(nullptr, nullptr, nullptr, title, true); };
    progress.Show = [](const QString &message, int min, int max) { ShowProgress(message, min, max, QStringLiteral(" ")); };
    // Without a window (an unattended run) the operation goes on.
    progress.Step = [](const QString &message) { return (!ProgressHook() && !ProgressWindow()) || StepProgress(message); };
    // Closes the progress window that Init opened.
    progress.Done = [] { DoneProgress(); };
    SetLanguageProgress(progress);
    // The text modules keep their built-in texts: only forms read translation files.
}
