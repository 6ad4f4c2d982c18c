/*
 * Implements the record navigator: a data link reports the master table's activation, data and
 * editing changes to the toolbar, which recomputes which buttons are enabled and visible from the
 * table's position, the record list's edit mode and its own option bits. Button clicks go through
 * ClickMe, which records the click, filters it under restricted mode and calls PerformOperation.
 * PerformOperation wraps each server operation with an hourglass, the before and after events, and
 * re-checks that the record still exists. The derived panel builds seven glass buttons in fixed
 * pairs and lays them out again on every resize.
 */
#include "editforms/navigator.h"

#include "controls/dialogs/message_dlg.h"
#include "controls/forms/control_helpers.h"
#include "controls/themes/image_source.h"
#include "core/text_modules.h"
#include "data/customizers.h"
#include "editforms/edit_form.h"
#include "platform/widgets/program_switches.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QResizeEvent>

namespace {

// Read on every call rather than cached, so a change of the program switch takes effect at the
// toolbar's next rule or click.
bool Restricted() { return ProgramSwitches().RestrictedMode; }

// Shows the wait cursor for its lifetime; used as a local so the cursor is restored on every
// return path of an operation, including the early returns and exceptions.
class TNavigatorHourglass {
public:
    // Only a GUI application has an override cursor; under a plain QCoreApplication the guard does
    // nothing, and on_ remembers this so the destructor restores only what was set.
    TNavigatorHourglass() : on_(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr) {
        if (on_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TNavigatorHourglass() {
        if (on_)
            QGuiApplication::restoreOverrideCursor();
    }
    // Copying would restore the override cursor twice for one set.
    TNavigatorHourglass(const TNavigatorHourglass &) = delete;
    TNavigatorHourglass &operator=(const TNavigatorHourglass &) = delete;

private:
    bool on_;
};

// Gives 0 for an inactive, field-less or empty table or a null first field, so "no record"
// compares equal to another "no record" but differs from any real code.
qint64 FirstCode(const TDataSet &table) {
    if (!table.Active() || table.FieldCount() == 0 || table.IsEmpty() || table.Fields(0)->IsNull())
        return 0;
    return table.Fields(0)->AsLargeInt();
}

void RecordNotAvailable() {
    QuorMessageDlg(TextOf(MLCtrl32, &TMLCtrl32::mlInregistrareaCurentaNuEsteDisponibilaPentruEditare), QString(),
                   mtWarning, 0, mbOK, TMsgDlgButtons(mbOK));
}

}  // namespace

// ---------------------------------------------------------------- the parent data link

void TQuorDBParentDataLink::ActiveChanged() {
    // The platform's handling runs first, so the hooks see the link's updated state.
    TDataLink::ActiveChanged();
    if (OnActiveChanged)
        OnActiveChanged();
}

void TQuorDBParentDataLink::DataSetChanged() {
    TDataLink::DataSetChanged();
    if (OnDataSetChanged)
        OnDataSetChanged();
}

void TQuorDBParentDataLink::EditingChanged() {
    TDataLink::EditingChanged();
    if (OnEditingChanged)
        OnEditingChanged();
}

// ---------------------------------------------------------------- the navigator toolbar

TQuorDBNavigatorToolbar::TQuorDBNavigatorToolbar(QWidget *parent)
    : TQuorBtnToolbar(parent), FDataLink(std::make_unique<TQuorDBParentDataLink>()) {
    // The hooks capture this, so the link must not report changes after the toolbar is gone.
    FDataLink->OnActiveChanged = [this] { DataLinkActiveChanged(); };
    FDataLink->OnDataSetChanged = [this] { DataLinkDataSetChanged(); };
    FDataLink->OnEditingChanged = [this] { DataLinkEditingChanged(); };
    // Stays disabled until the data link reports an active data set.
    setEnabled(false);
}

TQuorDBNavigatorToolbar::~TQuorDBNavigatorToolbar() {
    // Customizers are freed with the toolbar, and the link is detached while the toolbar whose
    // lambdas it calls is still whole.
    FCustomizers.RemoveAll(true);
    FDataLink->SetDataSource(nullptr);
}

void TQuorDBNavigatorToolbar::MakeCustomizers(const QString &className) {
    if (customizersMade_)
        return;
    customizersMade_ = true;
    // Runs only once per toolbar; later calls only re-apply the customizers already made.
    for (const TQuorCustomizerClass &customizerClass : GlobalCustomizersManager().GetCustomizers(className))
        AddCustomizer(customizerClass());
}

void TQuorDBNavigatorToolbar::ApplyCustomizers() {
    // metaObject gives the most derived class, so a TQuorDBDefNavigatorToolbar picks the
    // customizers registered under its own class name.
    MakeCustomizers(QString::fromLatin1(metaObject()->className()));
    FCustomizers.Apply(this);
}

TQuorDBMasterTable *TQuorDBNavigatorToolbar::MasterTable() const {
    TDataSource *source = DataSource();
    // Null when there is no data source or its data set is not a master table; every rule below
    // treats that as "no record".
    return source ? qobject_cast<TQuorDBMasterTable *>(source->DataSet()) : nullptr;
}

TQuorDBEditMode TQuorDBNavigatorToolbar::ViewEditMode() const {
    TQuorDBMasterTable *master = MasterTable();
    IQuorRecordView *view = master ? master->CurrentView() : nullptr;
    return view ? view->EditMode() : 0;
}

QWidget *TQuorDBNavigatorToolbar::ParentFormWidget() const { return ParentFormOf(this); }

bool TQuorDBNavigatorToolbar::SkipNavigate() const {
    auto *form = qobject_cast<TQuorForm *>(ParentFormWidget());
    return form && form->SkipNavigate;
}

IQuorNavigatorSearchForm *TQuorDBNavigatorToolbar::SlotSearchForm() const {
    auto *form = qobject_cast<TQuorDBEditForm *>(ParentFormWidget());
    // Modal edit forms and forms outside a slot get no search form; an item that does not
    // implement the interface also gives nullptr through the dynamic_cast.
    if (!form || form->IsModal() || !form->MultiFormItem)
        return nullptr;
    return dynamic_cast<IQuorNavigatorSearchForm *>(form->MultiFormItem.data());
}

void TQuorDBNavigatorToolbar::SetNavigateOptions(TQuorDBNavigateOptions value) {
    FNavigateOptions = value;
    OptionRule();
}

// Only ever disables Edit, so it must run after every rule that may enable it; each caller calls
// it last or just before the restricted rule.
void TQuorDBNavigatorToolbar::BlockedRule() {
    TQuorDBMasterTable *master = MasterTable();
    if (!master || !master->Active() || master->IsEmpty())
        return;
    try {
        // The first field found that is non-zero decides, e.g. Anulat = 1 disables Edit whatever
        // Blocat holds; a missing field is skipped.
        for (const char *name : {"Anulat", "Blocat"}) {
            TField *field = master->FindField(QString::fromLatin1(name));
            if (field && !field->IsNull() && field->AsInteger() != 0) {
                SetButtonEnabled(mkEdit, false);
                return;
            }
        }
    } catch (const std::exception &) {
        // A field that cannot be read blocks nothing.
    }
}

void TQuorDBNavigatorToolbar::OptionRule() {
    // An option bit set allows its action; e.g. options 5 (noInsert | noNavigate) leave Edit off
    // even when the list allows editing.
    const TQuorDBNavigateOptions options = FNavigateOptions;
    SetButtonEnabled(mkAdd, options & noInsert);
    SetButtonEnabled(mkPlus, options & noInsert);
    SetButtonEnabled(mkEdit, options & noEdit);
    SetButtonEnabled(mkPrev, options & noNavigate);
    SetButtonEnabled(mkNext, options & noNavigate);
    // Without a master table only the option-based states of the first pass remain; with one they
    // are narrowed by the widget's own disabled flag, the list's edit mode and the table's
    // position.
    if (TQuorDBMasterTable *master = MasterTable()) {
        const bool enabled = !testAttribute(Qt::WA_ForceDisabled);
        const TQuorDBEditMode mode = ViewEditMode();
        const bool bof = master->IsBOF();
        const bool eof = master->IsEOF();
        const bool add = enabled && (mode & eoAdd) && (options & noInsert);
        SetButtonEnabled(mkAdd, add);
        SetButtonEnabled(mkPlus, add);
        SetButtonEnabled(mkEdit, enabled && (mode & eoEdit) && (options & noEdit));
        SetButtonEnabled(mkPrev, enabled && (mode & eoView) && (options & noNavigate) && !bof);
        SetButtonEnabled(mkNext, enabled && (mode & eoView) && (options & noNavigate) && !eof);
        // First and Last depend only on the position, not on the options or edit mode.
        SetButtonEnabled(mkFirst, !bof);
        SetButtonEnabled(mkLast, !eof);
    }
    BlockedRule();
}

void TQuorDBNavigatorToolbar::RestrictedRule() {
    // Overrides the other rules, which is why it runs last: Close stays usable, Edit never is,
    // Save only on a messaging form.
    setEnabled(true);
    SetButtonEnabled(mkClose, true);
    SetButtonEnabled(mkEdit, false);
    SetButtonEnabled(mkSave, eMesagerie);
}

void TQuorDBNavigatorToolbar::DataLinkActiveChanged() {
    const bool active = FDataLink->Active();
    setEnabled(active);
    // The order matters: options first, then the editing state (which switches visibility and may
    // re-enable Save and Cancel), then customizers, which may change what the earlier steps set.
    if (active) {
        SetButtonIsCancel(mkCancel, true);
        OptionRule();
        DataLinkEditingChanged();
        ApplyCustomizers();
        setFrameShape(QFrame::NoFrame);
    }
    // Runs whether or not the link is active, so a restricted form is enabled even without data.
    if (Restricted()) {
        RestrictedRule();
        BlockViewControls();
    }
}

void TQuorDBNavigatorToolbar::DataLinkDataSetChanged() {
    // A toolbar disabled explicitly keeps its buttons as they are.
    if (!FDataLink->Active() || testAttribute(Qt::WA_ForceDisabled))
        return;
    const TQuorDBEditMode mode = ViewEditMode();
    const TQuorDBNavigateOptions options = FNavigateOptions;
    SetButtonEnabled(mkEdit, DataSource() && (mode & eoEdit) && (options & noEdit));
    TQuorDBMasterTable *master = MasterTable();
    // Without a master table BOF and EOF both count as true, which disables every movement and
    // Delete.
    const bool bof = master ? master->IsBOF() : true;
    const bool eof = master ? master->IsEOF() : true;
    SetButtonEnabled(mkFirst, !bof);
    SetButtonEnabled(mkLast, !eof);
    SetButtonEnabled(mkPrev, !bof && (mode & eoView) && (options & noNavigate));
    SetButtonEnabled(mkNext, !eof && (mode & eoView) && (options & noNavigate));
    // An empty table sits at both BOF and EOF, so Delete is offered only when there is a record.
    SetButtonEnabled(mkDelete, (mode & eoDelete) && !(bof && eof));
    ApplyCustomizers();
    BlockedRule();
    if (Restricted())
        RestrictedRule();
}

void TQuorDBNavigatorToolbar::DataLinkEditingChanged() {
    if (!FDataLink->Active() || testAttribute(Qt::WA_ForceDisabled))
        return;
    TDataSet *dataSet = FDataLink->DataSet();
    // Inserting counts as editing: Save and Cancel are enabled and Edit disabled in both states.
    const bool editing = dataSet && (dataSet->State() == TDataSetState::dsEdit || dataSet->State() == TDataSetState::dsInsert);
    const TQuorDBEditMode mode = ViewEditMode();
    SetButtonEnabled(mkSave, editing);
    SetButtonEnabled(mkCancel, editing);
    SetButtonEnabled(mkEdit, !editing && (mode & eoEdit) && (FNavigateOptions & noEdit));
    if (editing)
        Edit();
    else
        View();
    BlockedRule();
    if (Restricted())
        RestrictedRule();
}

void TQuorDBNavigatorToolbar::Edit() {
    SetButtonVisible(mkSave, true);
    QWidget *form = ParentFormWidget();
    // The messaging check is made on entering the editing state and is later read by
    // RestrictedRule and the Save click.
    eMesagerie = form && QString::fromLatin1(form->metaObject()->className()).toUpper().startsWith(QStringLiteral("TFRMMESAJE"));
    // A form with SkipNavigate hides Add, Previous and Next in both states.
    const bool navigate = !SkipNavigate();
    SetButtonVisible(mkPlus, navigate);
    SetButtonVisible(mkPrev, navigate);
    SetButtonVisible(mkNext, navigate);
    SetButtonEnabled(mkPlus, (ViewEditMode() & eoAdd) && (FNavigateOptions & noInsert));
    SetButtonVisible(mkClose, false);
    SetButtonVisible(mkCancel, true);
    SetButtonVisible(mkEdit, false);
}

void TQuorDBNavigatorToolbar::View() {
    const bool navigate = !SkipNavigate();
    SetButtonVisible(mkPlus, navigate);
    SetButtonVisible(mkPrev, navigate);
    SetButtonVisible(mkNext, navigate);
    SetButtonEnabled(mkPlus, (ViewEditMode() & eoAdd) && (FNavigateOptions & noInsert));
    SetButtonVisible(mkClose, true);
    SetButtonVisible(mkSave, false);
    // Edit is shown only when the options allow editing; enabling is left to the other rules.
    SetButtonVisible(mkEdit, FNavigateOptions & noEdit);
    SetButtonVisible(mkCancel, false);
}

void TQuorDBNavigatorToolbar::ClickMe(int kind) {
    if (FDataLink->Active()) {
        TActionRecorder *recorder = ActionRecorder();
        const TForm *form = ParentFormOf(this);
        // A click is recorded only while recording, when the toolbar is not excluded and the
        // parent form has a recorder name; the line holds the toolbar's object name and the
        // button's name.
        if (recorder && recorder->Recording() && !FaraAddWiz && !recorder->WizFormName(form).isEmpty())
            recorder->AddLine(recorder->WizExecuteFormPrefix(this) + objectName() + QStringLiteral("', '") +
                              BtnInfo(kind).Name + QStringLiteral("', '');"));
        switch (kind) {
        case mkPrev:
            if (!Restricted())
                PerformOperation(nopPrev);
            break;
        case mkNext:
            if (!Restricted())
                PerformOperation(nopNext);
            break;
        case mkPlus:
            if (!Restricted())
                PerformOperation(nopAppend);
            break;
        case mkDelete:
            PerformOperation(nopDelete);
            break;
        case mkCancel:
            PerformOperation(nopCancel);
            break;
        case mkClose:
            // Only a non-modal form is closed here.
            if (form && !form->IsModal())
                CloseForm();
            break;
        case mkEdit:
            // In restricted mode an Edit click never edits; it disables the button and blocks the
            // slot's search form instead.
            if (Restricted()) {
                SetButtonEnabled(mkEdit, false);
                BlockViewControls();
            } else {
                PerformOperation(nopEdit);
            }
            break;
        case mkSave:
            if (Restricted()) {
                SetButtonEnabled(mkSave, eMesagerie);
                if (eMesagerie)
                    PerformOperation(nopPost);
            } else {
                PerformOperation(nopPost);
            }
            break;
        default:
            break;
        }
    } else if (kind == mkClose) {
        CloseForm();
    }
    // Fires after every click, whether or not an operation ran.
    if (OnClick)
        OnClick(this);
}

void TQuorDBNavigatorToolbar::PerformOperation(TQuorDBNavigatorOperation op) {
    if (Restricted())
        BlockViewControls();
    // Reset for each operation, so CloseForm can close once per operation and CancelAborted
    // reports only this operation's cancel.
    CancelAborted = false;
    WasCloseForm = false;
    const TNavigatorHourglass hourglass;
    // Errors while clearing grid selections or setting the common info do not stop the operation.
    if (auto *form = qobject_cast<TQuorForm *>(ParentFormWidget())) {
        try {
            form->ClearGridsSelections();
            if (auto *titled = qobject_cast<TQuorTitleForm *>(form))
                titled->SetCommonInfo();
        } catch (const std::exception &) {
        }
    }
    if (BeforeOperation)
        BeforeOperation(this, op);
    TQuorDBMasterTable *master = MasterTable();
    // Taken before the operation, so the after event and the list refresh still know the record
    // was new after it has been posted or cancelled.
    const bool isNewRecord = master && master->NetState() == TQuorDBNetState::dsNetInsert;
    // A refused cancel sets CancelAborted and keeps the form open; an accepted cancel of a new
    // record closes the form, since nothing remains to show.
    auto cancel = [&] {
        if (!AskCancelChanges(master))
            CancelAborted = true;
        else if (isNewRecord)
            CloseForm();
    };
    switch (op) {
    case nopCancel:
    case nopCancelAppend:
        op = nopCancel;
        cancel();
        break;
    case nopDelete:
        // Deleting a record still being inserted is handled as cancelling it.
        if (isNewRecord) {
            op = nopCancel;
            cancel();
        } else if (master) {
            // A deleted record leaves the form nothing to show, so it closes.
            master->NetDelete();
            CloseForm();
        }
        break;
    case nopAppend:
        if (AskPostChanges(master))
            master->NetAppend();
        break;
    case nopEdit: {
        if (!master)
            break;
        // Re-reads the record before editing and compares codes: e.g. code 1042 before the refresh
        // and an empty table after it (code 0) means the record is gone, so the form warns and
        // closes without the after event.
        const qint64 code = FirstCode(*master);
        master->NetRefresh();
        if (FirstCode(*master) != code) {
            RecordNotAvailable();
            CloseForm();
            return;
        }
        master->NetEdit();
        break;
    }
    case nopPost:
        if (!master)
            break;
        master->NetPost();
        // A post the server could not tie back to a code closes the form the same way, also
        // skipping the after event.
        if (master->CurrCodeIsLost) {
            RecordNotAvailable();
            CloseForm();
            return;
        }
        // Only a post that kept its record reaches the list refresh.
        UpdateViewIF_MultiDocument(isNewRecord);
        break;
    case nopNext:
        if (AskPostChanges(master))
            master->NetNext();
        break;
    case nopPrev:
        if (AskPostChanges(master))
            master->NetPrev();
        break;
    }
    // No after event once the parent form is gone; a cancel of a new record, including a Delete
    // turned into one, is reported as nopCancelAppend.
    if (ParentFormWidget() && AfterOperation)
        AfterOperation(this, op == nopCancel && isNewRecord ? nopCancelAppend : op);
}

void TQuorDBNavigatorToolbar::ForceCancel() {
    // Cancels directly, without asking the user.
    if (TQuorDBMasterTable *master = MasterTable())
        master->NetCancel();
}

void TQuorDBNavigatorToolbar::CloseForm() {
    // The flag is set even when there is no form, so later calls in the same operation do nothing.
    if (WasCloseForm)
        return;
    WasCloseForm = true;
    QWidget *form = ParentFormWidget();
    if (!form)
        return;
    // The details are closed and the buttons returned to the browsing state before the form
    // closes.
    if (TQuorDBMasterTable *master = MasterTable())
        master->CloseDetails();
    View();
    form->close();
}

void TQuorDBNavigatorToolbar::BlockViewControls() {
    if (IQuorNavigatorSearchForm *search = SlotSearchForm())
        search->BlockControls();
}

void TQuorDBNavigatorToolbar::UpdateViewIF_MultiDocument(bool isNewRecord) {
    // The list is not refreshed in restricted mode.
    if (Restricted())
        return;
    IQuorNavigatorSearchForm *search = SlotSearchForm();
    if (!search)
        return;
    TQuorDBMasterTable *master = MasterTable();
    if (IQuorRecordView *view = search->RecordView())
        view->RefreshCrtRecord(master ? FirstCode(*master) : 0, isNewRecord);
    search->EnableButtons();
}

// ---------------------------------------------------------------- the ready-made panel

TQuorDBDefNavigatorToolbar::TQuorDBDefNavigatorToolbar(QWidget *parent) : TQuorDBNavigatorToolbar(parent) {
    setObjectName(QStringLiteral("Toolbar"));
    SetColor(cl3);
    setFrameShape(QFrame::NoFrame);
    setLineWidth(0);
    SetBevelOuter(bvLowered);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    const int ownerWidth = parent ? parent->width() : 0;
    // Placed 10 pixels from the owner's right edge: with an owner 800 wide the bar takes x 638, y
    // 25, size 152×66.
    setGeometry(ownerWidth - 152 - 10, 25, 152, 66);
    // Save and Close share one rectangle and Edit and Cancel another; lower() puts Save and Cancel
    // beneath their partners, and View and Edit show only one of each pair.
    FBtnSave = MakeButton(mkSave, QStringLiteral("BSave"), QString(), QRect(4, 4, 116, 28));
    FBtnSave->lower();
    FBtnEdit = MakeButton(mkEdit, QStringLiteral("BEdit"), QString(), QRect(4, 35, 116, 28));
    FBtnIesire = MakeButton(mkClose, QStringLiteral("BClose"), QString(), QRect(4, 4, 116, 28));
    // Close answers a modal form with mrCancel; Close and Cancel are both cancel buttons.
    FBtnIesire->SetModalResult(mrCancel);
    FBtnIesire->SetCancel(true);
    FBtnRenunt = MakeButton(mkCancel, QStringLiteral("BCancel"), QString(), QRect(4, 35, 116, 28));
    FBtnRenunt->SetCancel(true);
    FBtnRenunt->lower();
    // The small buttons hide their captions but keep the & accelerator texts.
    FBtnPrev = MakeButton(mkPrev, QStringLiteral("BPrev"), QStringLiteral("&p"), QRect(123, 4, 21, 19));
    FBtnAdd = MakeButton(mkPlus, QStringLiteral("BAdd"), QStringLiteral("&a"), QRect(123, 24, 21, 19));
    FBtnNext = MakeButton(mkNext, QStringLiteral("BNext"), QStringLiteral("&u"), QRect(123, 44, 21, 19));
    ReadTexts();
    for (TQuorGlassButton *small : {FBtnPrev, FBtnAdd, FBtnNext})
        small->SetCaptionVisible(false);
    // Starts in the browsing state.
    View();
}

void TQuorDBDefNavigatorToolbar::ReadTexts() {
    FBtnSave->SetCaption(TextOf(MLCtrl32, &TMLCtrl32::mlSalvez));
    FBtnEdit->SetCaption(TextOf(MLCtrl32, &TMLCtrl32::mlModific));
    FBtnIesire->SetCaption(TextOf(MLCtrl32, &TMLCtrl32::mlIesire));
    FBtnRenunt->SetCaption(TextOf(MLCtrl32, &TMLCtrl32::mlRenunt));
    FBtnPrev->setToolTip(TextOf(MLCtrl32, &TMLCtrl32::mlPrecedentaaltP));
    FBtnAdd->setToolTip(TextOf(MLCtrl32, &TMLCtrl32::mlAdaugaaltA));
    FBtnNext->setToolTip(TextOf(MLCtrl32, &TMLCtrl32::mlUrmatoareaaltU));
}

void TQuorDBDefNavigatorToolbar::Translate(TTranslationReader &) {
    // The captions and hints are texts of the framework module, not of the form's file.
    ReadTexts();
}

TQuorGlassButton *TQuorDBDefNavigatorToolbar::MakeButton(TQuorButtonKind kind, const QString &name, const QString &caption,
                                                         const QRect &at) {
    auto *button = new TQuorGlassButton(this, kind);
    // The inner buttons' clicks are not recorded; the toolbar records the click itself.
    button->FaraAddWiz = true;
    button->setObjectName(name);
    button->SetCaption(caption);
    // The large buttons carry the navigation picture, the small ones their kind's glyph.
    button->IsNavBtn = at.width() > 21;
    button->SetModalResult(mrNone);
    QFont font = button->font();
    // The buttons follow the toolbar's bold font, set just before they are made.
    font.setBold(this->font().bold());
    button->setFont(font);
    button->setGeometry(at);
    return button;
}

void TQuorDBDefNavigatorToolbar::Loaded() {
    ArrangeButtons();
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    // A panel holding the bar follows its own parent, and the bar follows the panel.
    if (IsPanel(parent) && parent->parentWidget())
        SetControlColor(parent, ControlColor(parent->parentWidget()));
    SetColor(ControlColor(parent));
}

void TQuorDBDefNavigatorToolbar::ArrangeButtons() {
    // A resize can arrive before the constructor has made the buttons.
    if (!FBtnSave)
        return;
    // The button height is the skin's button face height, or 28 without one.
    int h = 28;
    if (TQuorImageSource *source = ImageSource())
        if (TQuorFacesImageProvider *faces = source->FacesImg())
            if (const QImage *face = faces->FacesGetImage(faceButton); face && !face->isNull())
                h = face->height();
    // Centres two rows with a 3 pixel gap: height 66 and h 28 give exitTop (66 - 56 - 3) / 2 = 3,
    // so Close and Save sit at y 3 and Edit and Cancel at y 34.
    const int exitTop = (height() - 2 * h - 3) / 2;
    const int left = FBtnSave->x();
    FBtnIesire->setGeometry(left, exitTop, 90, h);
    FBtnEdit->setGeometry(left, h + exitTop + 3, 90, h);
    FBtnSave->setGeometry(left, exitTop, 90, h);
    FBtnRenunt->setGeometry(left, FBtnEdit->y(), 90, h);
    const int smallLeft = FBtnSave->x() + 95;
    // The small buttons go 95 pixels right of the large ones: Add centred (y 23 for height 66),
    // Previous aligned with the top row, Next with the bottom of the lower row (28 + 34 - 19 =
    // 43).
    FBtnAdd->setGeometry(smallLeft, (height() - 19) / 2, 21, 19);
    FBtnPrev->setGeometry(smallLeft, FBtnIesire->y(), 21, 19);
    FBtnNext->setGeometry(smallLeft, h + FBtnRenunt->y() - 19, 21, 19);
    for (TQuorGlassButton *button : {FBtnSave, FBtnEdit, FBtnIesire, FBtnRenunt, FBtnPrev, FBtnAdd, FBtnNext}) {
        button->SetCentered(true);
        // The buttons are kept out of the parent's automatic disabling; the toolbar rules govern
        // them.
        button->SkipAutoDisableParent();
    }
}

void TQuorDBDefNavigatorToolbar::resizeEvent(QResizeEvent *event) {
    TQuorDBNavigatorToolbar::resizeEvent(event);
    // The layout is computed from the bar's height, so it is redone on every resize.
    ArrangeButtons();
}

void TQuorDBDefNavigatorToolbar::ClickMe(int kind) {
    if (kind == mkSave) {
        // The keep-alive hook runs before the save is performed.
        if (QR_ForceKeepAlive)
            QR_ForceKeepAlive();
        // The control being edited hands its value over when it loses the focus.
        if (FBtnSave && FBtnSave->isVisible() && FBtnSave->isEnabled())
            FBtnSave->setFocus();
    }
    TQuorDBNavigatorToolbar::ClickMe(kind);
}
