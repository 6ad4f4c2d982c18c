/*
 * Implements the shared base of search forms: a grid found among the form's children, fed by a
 * view's data set through a data source the form owns, with a one-row filter grid, record add,
 * edit and delete through an edit form made by the view info, saving of the form's size, theme,
 * translation, touch keys, a developer tester of a module's views and the closing of
 * multi-document editors. BindBaseGrid must run before SetView, because SetView copies columns
 * only into a bound grid. DoShow then binds the data source and positions the view. Record work
 * always runs SetCurrentView, ObtainEditForm, ShowRecordEditForm and EndRecordWork in that order.
 * ReadViewConfig sets SaveName, and WriteObj, ReadObj and SaveConfig do nothing while it is empty.
 */
#include "search/search_base_form.h"

#include "platform/data/scope_exit.h"

#include "controls/dialogs/message_dlg.h"
#include "controls/forms/control_helpers.h"
#include "core/trace.h"
#include "data/config_store.h"
#include "controls/buttons/touch_buttons.h"
#include "data/connections.h"
#include "data/customizers.h"
#include "data/data_modules.h"
#include "data/search_tables.h"
#include "data/server_tables.h"
#include "data/stored_procs.h"
#include "platform/ui/application.h"
#include "platform/data/database_error.h"
#include "controls/dialogs/alpha_keys.h"
#include "controls/dialogs/pick_list.h"
#include "editforms/edit_form.h"
#include "editforms/multi_forms.h"
#include "controls/edits/fmt_labels.h"
#include "controls/forms/qa_marks.h"
#include "controls/forms/form_helpers.h"
#include "controls/forms/title_bar.h"
#include "controls/themes/themes.h"
#include "core/colors.h"
#include "core/module_kind.h"
#include "core/message_call.h"
#include "core/text_modules.h"
#include "core/utilities.h"
#include "search/view_cols.h"
#include "core/lexicon.h"
#include "data/server_texts.h"
#include "grids/column_titles.h"
#include "grids/grid_layout.h"
#include "data/user_rights.h"
#include "grids/string_grid.h"
#include "platform/os/paths.h"
#include "platform/widgets/program_switches.h"
#include "search/search_globals.h"
#include "search/search_grid.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QFile>
#include <cstring>
#include <memory>

namespace {
// An information box that offers only the OK button, used for short notices during record work.
void ShowInfoText(const QString &text) { QuorMessageDlg(text, QString(), mtInformation, 0, mbOK, mbOK); }

// ModuleCaption appends this marker and cuts the caption back at it on the next call, so the
// module suffix is replaced on each activation rather than piled up.
const QString ModuleMark = QStringLiteral("  ***Module: ");

// A docked form has no activation of its own: it learns that the focus came in or went out,
// and that a press landed on one of its controls, from the application.
class TSearchFormFocusWatch : public QObject {
public:
    // The watch is parented to the form, so it is deleted with it. It listens to every focus
    // change in the application and filters every event of the application.
    explicit TSearchFormFocusWatch(TQuorDBSearchBaseForm *form) : QObject(form), form_(form) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
            // A top-level form gets its own WindowActivate event, handled in event(), so the watch
            // only serves forms docked inside another widget.
            if (form_->isWindow())
                return;
            const bool wasIn = Inside(old);
            const bool isIn = Inside(now);
            // Enter fires only when focus crosses from outside the form to inside it, and Exit
            // only the other way. Moving between the form's own controls fires neither.
            if (isIn && !wasIn)
                Enter();
            else if (wasIn && !isIn)
                Exit();
        });
        qApp->installEventFilter(this);
    }
    // All three must be set before any focus change or press can arrive: calling an empty
    // std::function throws. The form's constructor sets them right after creating the watch.
    std::function<void()> Enter, Exit, Press;

protected:
    // Always returns false, so the press still reaches the control it was meant for. The watch
    // only observes it.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && !form_->isWindow() &&
            form_->isAncestorOf(static_cast<QWidget *>(watched)))
            Press();
        return false;
    }

private:
    // A null widget, meaning focus went to no widget, counts as outside the form.
    bool Inside(const QWidget *widget) const { return widget && (widget == form_ || form_->isAncestorOf(widget)); }
    TQuorDBSearchBaseForm *form_;
};
}  // namespace

// A function-local static: one set of switches for the whole program, created on the first call.
TSearchFormSwitches &SearchFormSwitches() {
    static TSearchFormSwitches switches;
    return switches;
}

// Deleting needs all of these at once: the global editing switch, eoDelete in the view info's
// EditMode, and a view that is open and not empty.
bool TQuorDBSearchBaseForm::DeleteAllowed() const {
    TQuorDBDataViewInfo *info = GetViewInfo();
    TDataSet *view = _View();
    return SearchFormSwitches().DataEditingAllowed && info && (info->EditMode & eoDelete) && view && view->Active() &&
           !view->IsEmpty();
}

// One hook shared by all search forms. When it is empty, ShowRecordEditForm falls back to the
// window's own ShowModal.
std::function<TModalResult(TQuorForm &)> &TQuorDBSearchBaseForm::EditFormShower() {
    static std::function<TModalResult(TQuorForm &)> shower;
    return shower;
}

// A single-row grid with two columns, the first fixed and the second editable, no fixed rows and
// no scroll bars, sized by the given row height.
TQuorStringGrid *TQuorDBSearchBaseForm::MakeFilterRow(QWidget *parent, int rowHeight) {
    auto *row = new TQuorStringGrid(parent);
    row->setObjectName(QStringLiteral("GFilter"));
    row->SetRowCount(1);
    row->SetFixedRows(0);
    row->SetColCount(2);
    row->SetFixedCols(1);
    row->SetDefaultRowHeight(rowHeight);
    row->SetScrollBars(TScrollStyle::ssNone);
    return row;
}

TQuorActiveLabel *TQuorDBSearchBaseForm::MakeFilterCaption(QWidget *parent) {
    auto *label = new TQuorActiveLabel(parent);
    label->setObjectName(QStringLiteral("LAll"));
    // The filter caption carries markup (colours, bold, the blinking operator).
    label->SetIsFormated(true);
    label->SetBlinkingEnabled(true);
    label->SetTransparent(true);
    return label;
}

// Sets the column's kind, alignment and the field's format from the field's type. For example,
// ftInteger gives kind 1, right alignment and "###0", with no thousands separator. ftFMTBcd gives
// kind 1 and "#,##0.###", at most three decimals. Date and time fields get kind 2 and the mask
// "99.99.9999".
void FormatSearchColumn(TQuorDBColumn *column, TField *field) {
    switch (field->DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
        column->SetAlignment(TAlignment::taRightJustify);
        column->SetDataType(1);
        field->SetDisplayFormat(QStringLiteral("###0"));
        break;
    case TFieldType::ftFloat:
    case TFieldType::ftFMTBcd:
        column->SetAlignment(TAlignment::taRightJustify);
        column->SetDataType(1);
        field->SetDisplayFormat(QStringLiteral("#,##0.###"));
        break;
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        column->SetAlignment(TAlignment::taLeftJustify);
        column->SetDataType(2);
        field->SetEditMask(QStringLiteral("99.99.9999"));
        break;
    // Other field types leave the column's kind unchanged, so a kind set by the column's own
    // definition survives.
    default:
        column->SetAlignment(TAlignment::taLeftJustify);
        break;
    }
    // Checked after the switch so that a column already of kind 3 is centred even though the
    // default branch set it to the left.
    if (column->DataType() == 3)
        column->SetAlignment(TAlignment::taCenter);
}

// The data source belongs to the form. AutoEdit is off, so moving or typing in the grid does not
// put the view into edit mode by itself.
TQuorDBSearchBaseForm::TQuorDBSearchBaseForm(QWidget *owner) : TQuorTitleForm(owner) {
    auto *source = new TQuorDBNotPersistentDataSource(this);
    source->setObjectName(objectName() + QStringLiteral("_BaseDS"));
    source->SetAutoEdit(false);
    FBaseDS = source;
    // Focus in and out of a docked form and presses on its controls are routed to FormEntered,
    // FormExited and ParentNotify.
    auto *watch = new TSearchFormFocusWatch(this);
    watch->Enter = [this] { FormEntered(); };
    watch->Exit = [this] { FormExited(); };
    watch->Press = [this] { ParentNotify(); };
    focusWatch_ = watch;
}

TQuorDBSearchBaseForm::~TQuorDBSearchBaseForm() {
    // First, so that nothing of the form is reached while its controls go.
    delete focusWatch_;
    // Deletes the edit window, if one is still open.
    FreeEditForm();
    // The view's data set is borrowed: unhook it, never free it.
    if (FBaseDS)
        FBaseDS->SetDataSet(nullptr);
}

// Takes the first child carrying the search grid tag. A tagged child of another class throws. With
// no tagged child the grid stays null, nothing is wired, and later calls that check FBaseGrid do
// nothing.
void TQuorDBSearchBaseForm::BindBaseGrid() {
    FBaseGrid = nullptr;
    for (QObject *child : findChildren<QObject *>()) {
        if (ComponentTag(child) == TQuorDBSearchGrid::SearchGridTag) {
            FBaseGrid = qobject_cast<TQuorDBSearchGrid *>(child);
            if (!FBaseGrid)
                throw std::runtime_error("Invalid class typecast");
            break;
        }
    }
    if (!FBaseGrid)
        return;
    // Both viewports feed eventFilter: mouse-up on the grid goes to HandleGridMouseUp, and in
    // touch mode a release on either opens the on-screen keys.
    FBaseGrid->viewport()->installEventFilter(this);
    if (TQuorStringGrid *row = FBaseGrid->FilterGrid())
        row->viewport()->installEventFilter(this);
    // A moved column puts the filter cells out of place, so the filter columns are resized and
    // every filter cell is cleared.
    FBaseGrid->OnColumnMoved = [this](TCustomDBGrid *, int, int) { GridColumnMoved(); };
    // Adapts the grid's drawing event to the form's handler. The image is handed over as a QPixmap
    // built from it, and a null canvas passes a null painter.
    FBaseGrid->OnDrawTreeIcon = [this](TQuorDBCustomGrid *sender, TCanvas *canvas, QImage &bitmap, TColumn *column,
                                       int aCol, int aRow, bool isLeaf, int level, bool &painted) {
        if (OnDrawTreeIcon) {
            QPixmap picture = QPixmap::fromImage(bitmap);
            OnDrawTreeIcon(sender, canvas ? canvas->Painter() : nullptr, &picture, column, aCol, aRow, isLeaf, level,
                           painted);
        }
    };
    // isLeaf and level are passed by reference, so the form's handler decides the node type the
    // grid uses.
    FBaseGrid->OnCheckNodeType = [this](TQuorDBCustomGrid *sender, TColumn *column, int aCol, int aRow, bool &isLeaf,
                                        int &level) {
        if (OnCheckNodeType)
            OnCheckNodeType(sender, column, aCol, aRow, isLeaf, level);
    };
    // The rectangle is converted to a QRect and the draw state flags to a plain unsigned mask
    // before reaching the form's handler.
    FBaseGrid->OnDrawACell = [this](TQuorDBCustomGrid *sender, TCanvas *canvas, const TRect &rect, int dataCol,
                                    TColumn *column, TGridDrawState state, bool &painted) {
        if (OnDrawACell)
            OnDrawACell(sender, canvas ? canvas->Painter() : nullptr, rect.ToQRect(), dataCol, column,
                        static_cast<unsigned>(state.toInt()), painted);
    };
}

QWidget *TQuorDBSearchBaseForm::SearchGrid() const { return FBaseGrid; }
QWidget *TQuorDBSearchBaseForm::EditForm() const { return FEditWindow.data(); }

TQuorDBDataViewInfo *TQuorDBSearchBaseForm::GetViewInfo() const { return FViewProps ? FViewProps->Info() : nullptr; }

TDataSet *TQuorDBSearchBaseForm::_View() const { return FViewProps ? FViewProps->View() : nullptr; }

// Without view info or a table the state reads as inactive.
TQuorDBNetState TQuorDBSearchBaseForm::NetState() const {
    TQuorDBDataViewInfo *info = GetViewInfo();
    return info && info->Table() ? info->Table()->NetState() : TQuorDBNetState::dsNetInactive;
}

// Stores the props, routes the grid's drawing events to them, and copies the view info's columns
// into the bound grid.
void TQuorDBSearchBaseForm::SetView(TQuorDBDataViewProps *Value) {
    FViewProps = Value;
    // The grid's drawing events reach the view's owner through the props.
    const QPointer<TQuorDBDataViewProps> props = Value;
    // Cleared first, so a null Value leaves no handler of a former view behind.
    OnDrawTreeIcon = nullptr;
    OnCheckNodeType = nullptr;
    OnDrawACell = nullptr;
    if (!Value)
        return;
    OnDrawTreeIcon = [props](auto &&...args) {
        if (props)
            props->DrawTreeIcon(std::forward<decltype(args)>(args)...);
    };
    OnCheckNodeType = [props](auto &&...args) {
        if (props)
            props->CheckNodeType(std::forward<decltype(args)>(args)...);
    };
    OnDrawACell = [props](auto &&...args) {
        if (props)
            props->DrawACell(std::forward<decltype(args)>(args)...);
    };
    // FTable follows the props only when Value is not null. A null view keeps the former table.
    FTable = Value->Table();
    TQuorDBDataViewInfo *info = GetViewInfo();
    // Without a grid, info or any columns, the grid keeps the columns it already had.
    if (!FBaseGrid || !info || info->Columns().Count() == 0)
        return;
    TDBGridColumns *columns = FBaseGrid->Columns();
    columns->BeginUpdate();
    // The columns are cleared and each one of the view info's columns is assigned into a new grid
    // column inside one update block.
    columns->Clear();
    for (int i = 0; i < info->Columns().Count(); ++i)
        columns->Add()->Assign(*info->Columns().Items(i));
    columns->EndUpdate();
    FBaseGrid->InitForLoaded();
    FBaseGrid->OnDrawColumnCell = nullptr;
    int separator = 0;
    for (int i = 0; i < FBaseGrid->QuorColumns()->Count(); ++i) {
        TQuorDBColumn *column = FBaseGrid->QuorColumn(i);
        // InvisibleWidth keeps the width from before hiding. OldVisible is read after secondary
        // columns are hidden, so the state it records already has them hidden.
        column->InvisibleWidth = column->Width();
        if (column->IsSecondary())
            column->SetVisible(false);
        column->OldVisible = column->Visible();
        if (column->IsAutoComplete())
            column->InitAutoComplete();
        // The index of the last selector column wins. For example, selectors at 2 and 5 give
        // separator 5, and none gives 0.
        if (column->IsSelector())
            separator = i;
    }
    FBaseGrid->SetSeparatorColumn(separator);
    // The selector is set up only when the separator lies inside the column range and is not the
    // first column.
    if (separator > 0 && separator < FBaseGrid->QuorColumns()->Count())
        FBaseGrid->InitSelector();
}

// Cached until FreeEditForm, so within one record work every call returns the same editor.
IQuorDBRecordEditForm *TQuorDBSearchBaseForm::ObtainEditForm() {
    if (FEditForm)
        return FEditForm;
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (!info)
        return nullptr;
    if (!info->EditClass)
        ShowMessageAndAbort(QStringLiteral("Nu pot crea editorul !"));
    FEditForm = info->EditClass();
    FEditWindow = FEditForm->Form();
    // The edit window carries the props' form id as its tag, or 0 when there are no props.
    SetComponentTag(FEditWindow, FViewProps ? FViewProps->FormIdent() : 0);
    FEditForm->SetSearchForm(this);
    FEditForm->SetOriginalCurrentView(FViewProps);
    // The first control takes the focus before the table is handed to the editor.
    if (QWidget *first = FEditWindow->FirstControl(false))
        first->setFocus(Qt::OtherFocusReason);
    FEditForm->SetMainDataSet(FTable);
    return FEditForm;
}

// FEditForm is only dropped, not deleted. A second call finds FEditWindow null, and deleting a
// null pointer does nothing.
void TQuorDBSearchBaseForm::FreeEditForm() {
    FEditForm = nullptr;
    delete FEditWindow.data();  // the adapter goes with its form
    FEditWindow = nullptr;
}

// Builds "caption/" followed by each column's field value and ", " for the current record. It
// stops adding once the text passes 70 characters and cuts it to 70. Any exception gives "?".
QString TQuorDBSearchBaseForm::GetTextFromGrid() {
    try {
        QString text = GetCaption() + u'/';
        if (FBaseGrid) {
            // The length is tested before each addition, so the last value can push the text past
            // 70 characters. The left(70) below trims it back.
            for (int i = 0; i < FBaseGrid->QuorColumns()->Count() && text.size() <= 70; ++i) {
                TQuorDBColumn *column = FBaseGrid->QuorColumn(i);
                if (TField *field = column->Field())
                    text += field->AsString() + QStringLiteral(", ");
            }
        }
        return text.left(70);
    } catch (...) {
        return QStringLiteral("?");
    }
}

// Stamps the module with the view's tag and makes this form's props the table's current view. It
// does nothing while the designer is open.
void TQuorDBSearchBaseForm::ReloadModule() {
    if (ProgramSwitches().DesignerOpen)
        return;
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (info && info->Module() && _View())
        SetComponentTag(info->Module(), _View()->Tag());
    if (FTable)
        FTable->SetCurrentView(FViewProps);
}

// The table must be set. Search text is cleared and the module stamped before the table is
// switched to this view.
void TQuorDBSearchBaseForm::EditCurrentRecord(int HelpContext) {
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (FBaseGrid)
        FBaseGrid->SetSearchText(QString());
    if (info && info->Module() && _View())
        SetComponentTag(info->Module(), _View()->Tag());
    if (!FTable)
        DatabaseError(QString::fromLatin1(MasterTableNotSetText));
    try {
        // Runs EndRecordWork on every exit from the try block, so the table is closed, buttons are
        // enabled and the editor is freed before any handler below runs.
        const TScopeExit done([this] { EndRecordWork(); });
        HourglassCursor();
        FTable->SetCurrentView(FViewProps);
        FTable->Open();
        DisableButtons();
        SetEditPos();
        if (IQuorDBRecordEditForm *form = ObtainEditForm()) {
            ShowRecordEditForm(*form, HelpContext);
        }
    } catch (const EAbort &) {
        throw;
    } catch (...) {
        if (SkipRaise) {
            ShowInfoText(QStringLiteral("Inregistrarea inca nu este salvata !"));
            return;
        }
        ShowInfoText(QStringLiteral("Nu pot afisa forma de editare!"));
        throw;
    }
}

// Closes the table before freeing the editor, and restores buttons and cursor. It runs after every
// edit, add and delete attempt.
void TQuorDBSearchBaseForm::EndRecordWork() {
    if (FTable)
        FTable->Close();
    EnableButtons();
    FreeEditForm();
    DefaultCursor();
}

// Prepares the editor window and shows it modally: the view's tag, the event stub, a help context
// when the window has none, reset table extensions, the module, and the normal cursor before
// display.
void TQuorDBSearchBaseForm::ShowRecordEditForm(IQuorDBRecordEditForm &form, int HelpContext) {
    TQuorDBDataViewInfo *info = GetViewInfo();
    TQuorForm &window = *form.Form();
    SetComponentTag(&window, _View() ? _View()->Tag() : 0);
    if (form.EventProxy() && info)
        form.EventProxy()->SetStub(info->EventStub());
    // The HelpContext argument is used only when the window carries none (0), so an editor's own
    // context wins.
    if (window.property("HelpContext").toInt() == 0)
        window.setProperty("HelpContext", HelpContext);
    if (info && info->Module())
        info->Module()->Reset_TblExtensions();
    form.SetModule(info ? info->Module() : nullptr);
    DefaultCursor();
    EditFormShower() ? EditFormShower()(window) : window.ShowModal();
    // If the connection dropped while the editor was open, the search form closes itself.
    if (AutoDisconnected)
        close();
}

// Returns the new record's first field as a 64-bit code after the editor closes. The result is 0
// when no editor was made, or when the table is closed or has no fields.
qint64 TQuorDBSearchBaseForm::AddNewRecord(int HelpContext) {
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (FBaseGrid)
        FBaseGrid->SetSearchText(QString());
    if (info && info->Module() && _View())
        SetComponentTag(info->Module(), _View()->Tag());
    if (!FTable)
        DatabaseError(QString::fromLatin1(MasterTableNotSetText));
    qint64 code = 0;
    // Set before the table opens for append, so the cancel below is tried only once this form's
    // view was made current.
    bool started = false;
    try {
        // Declared in the outer try block, so it runs after the inner handler's cancel and before
        // the outer handler's message. It also gives the focus back to the search form.
        const TScopeExit done([this] {
            EndRecordWork();
            setFocus(Qt::OtherFocusReason);
        });
        try {
            HourglassCursor();
            FTable->SetCurrentView(FViewProps);
            started = true;
            FTable->OpenForAppend();
            FTable->NetAppend();
            DisableButtons();
            SetEditPos();
            if (IQuorDBRecordEditForm *form = ObtainEditForm()) {
                ShowRecordEditForm(*form, HelpContext);
                // Codes are 64-bit on the server: never narrow them here.
                if (FTable->Active() && FTable->FieldCount() > 0)
                    code = FTable->Fields(0)->AsLargeInt();
                // The view info's hook runs only after an editor was shown and the code was read.
                if (info && info->AfterRecordAdded)
                    info->AfterRecordAdded(info);
            }
        } catch (const std::exception &) {
            // Dropped while the table is still open (the end of the work closes it), the silent
            // abort included; the first failure is the one that goes on.
            if (started && FTable && FTable->NetState() == TQuorDBNetState::dsNetInsert) {
                // A failing cancel is swallowed, so the error that goes on is the original one.
                try {
                    FTable->NetCancel();
                } catch (const std::exception &) {
                }
            }
            throw;
        }
    } catch (const std::exception &error) {
        // EAbort passes on without a message. Every other std::exception is shown with its text
        // and then rethrown.
        if (!dynamic_cast<const EAbort *>(&error))
            ShowInfoText(QStringLiteral("Cannot edit record!\r\r") + QString::fromUtf8(error.what()));
        throw;
    }
    return code;
}

// ---- persistence ----

QString TQuorDBSearchBaseForm::ViewSaveName() const {
    // Joins module name, "_" and view name, plus "_" and the company for custom forms. For
    // example, module "M1" and view "vCli" give "M1_vCli". Without a module the result is "_vCli".
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (!info)
        return {};
    const QString module = info->Module() ? info->Module()->objectName() : QString();
    QString name = module + u'_' + info->objectName();
    if (info->IsCustomForm())
        name += u'_' + GetDenFirmaPresc(CurrentConnection());
    return name;
}

// Spreads the save name to the view info and the grid layout, loads the view's SQL configuration,
// then reads the form's saved size.
void TQuorDBSearchBaseForm::ReadViewConfig() {
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (!info)
        return;
    SaveName = ViewSaveName();
    info->SaveName = SaveName;
    if (FBaseGrid)
        GridLayout(FBaseGrid)->SaveName = SaveName;
    info->LoadSQLConfig();
    // The save name carries the company's name from the server: it must stay a plain file name.
    if (SaveName.isEmpty() || !IsSafePathComponent(SaveName))
        return;
    TQuorPersistenceConfig::SetPersistencePath(ConfigDir + SaveName);
    // The reader is released on every exit, including a throw from ReadObj.
    const TScopeExit release([] { TQuorPersistenceConfig::ReleaseReader(); });
    ReadObj(TQuorPersistenceConfig::GetReader());
}

// Valid only inside WriteObj, which sets CurrentWriter and the KeySaveName section.
void TQuorDBSearchBaseForm::SaveInteger(const QString &Name, qint64 Value) {
    CurrentWriter->WriteProperty(KeySaveName, Name, QString::number(Value));
}
void TQuorDBSearchBaseForm::SaveBoolean(const QString &Name, bool Value) {
    // Stored as "-1" or "0". LoadBoolean accepts both, as well as "true" and "false".
    CurrentWriter->WriteProperty(KeySaveName, Name, Value ? QStringLiteral("-1") : QStringLiteral("0"));
}
// An empty stored value counts as missing and yields the default, so an empty string cannot be
// told apart from no entry.
QString TQuorDBSearchBaseForm::LoadString(const QString &Name, const QString &Default) {
    QString value;
    CurrentReader->ReadProperty(KeySaveName, Name, value);
    return value.isEmpty() ? Default : value;
}
// For example, " 640 " reads as 640, while "64O" is traced and yields the default. A missing entry
// also yields the default.
qint64 TQuorDBSearchBaseForm::LoadInteger(const QString &Name, qint64 Default) {
    const QString text = LoadString(Name, QString()).trimmed();
    if (text.isEmpty())
        return Default;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok) {
        TraceMsg(QStringLiteral("Valoare invalida in ") + KeySaveName + u'.' + Name + QStringLiteral(": "), text);
        return Default;
    }
    return value;
}
// Missing entries fall back to "-1" or "0" from the default, which parse back to it. Any non-zero
// number reads as true, so "2" is true. Text such as "yes" gives the default.
bool TQuorDBSearchBaseForm::LoadBoolean(const QString &Name, bool Default) {
    const QString text = LoadString(Name, Default ? QStringLiteral("-1") : QStringLiteral("0")).trimmed();
    if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value != 0 : Default;
}

// Only the form's width and height are saved.
void TQuorDBSearchBaseForm::WriteChild() {
    SaveInteger(QStringLiteral("Width"), width());
    SaveInteger(QStringLiteral("Height"), height());
}
void TQuorDBSearchBaseForm::ReadChild() {
    // Stored values are narrowed to int. The current size is the default for each.
    const int w = static_cast<int>(LoadInteger(QStringLiteral("Width"), width()));
    const int h = static_cast<int>(LoadInteger(QStringLiteral("Height"), height()));
    resize(w, h);
}

// CurrentWriter points at Writer only during the call. The guard clears it on every exit, so
// SaveInteger outside WriteObj finds no writer.
void TQuorDBSearchBaseForm::WriteObj(IQuorWriter *Writer) {
    if (SaveName.isEmpty())
        return;
    CurrentWriter = Writer;
    struct TReset {
        IQuorWriter *&writer;
        ~TReset() { writer = nullptr; }
    } reset{CurrentWriter};
    // Every entry of this form goes under the section "Form@" plus the save name.
    KeySaveName = QStringLiteral("Form@") + SaveName;
    WriteChild();
    Writer->Flush();
}
// Uses the same pattern as WriteObj, but there is nothing to flush.
void TQuorDBSearchBaseForm::ReadObj(IQuorReader *Reader) {
    if (SaveName.isEmpty())
        return;
    CurrentReader = Reader;
    struct TReset {
        IQuorReader *&reader;
        ~TReset() { reader = nullptr; }
    } reset{CurrentReader};
    KeySaveName = QStringLiteral("Form@") + SaveName;
    ReadChild();
}

// Saves only for a view with persistence enabled, a module and a save name that is a plain file
// name. Otherwise it returns without writing.
void TQuorDBSearchBaseForm::SaveConfig() {
    TQuorDBDataViewInfo *info = GetViewInfo();
    // The save name carries the company's name from the server: it must stay a plain file name.
    if (!info || !info->PersistanceEnabled || !info->Module() || SaveName.isEmpty() || !IsSafePathComponent(SaveName))
        return;
    const QString path = ConfigDir + SaveName;
    auto attempt = [&] {
        TQuorPersistenceConfig::SetPersistencePath(path);
        // The writer is released on both paths before the error goes on, so the retry below starts
        // with no writer held.
        try {
            WriteObj(TQuorPersistenceConfig::GetWriter());
        } catch (...) {
            TQuorPersistenceConfig::ReleaseWriter();
            throw;
        }
        TQuorPersistenceConfig::ReleaseWriter();
    };
    // One more try; the old file stays: the store replaces it only once a new one is written
    // whole, and moves a damaged one aside itself.
    try {
        attempt();
    } catch (...) {
        attempt();
    }
}

// A failure of SaveConfig is not passed on. It is traced under the caller's tag and the user sees
// a warning naming the reason.
void TQuorDBSearchBaseForm::SaveConfigAtClose(const QString &traceTag) {
    QString reason;
    try {
        SaveConfig();
        return;
    } catch (const std::exception &error) {
        reason = QString::fromUtf8(error.what());
    } catch (...) {
        reason = QStringLiteral("?");
    }
    TraceMsg(traceTag, reason);
    // The user arranged the form for nothing unless told.
    QuorMessageDlgCall(FormatPlaceholders(TextOf(MLCtrl32, &TMLCtrl32::mlConfigurareaGrileiNuAPututFiSalvatas), {reason}),
                       TextOf(MLCtrl32, &TMLCtrl32::mlConfigurareGrila), mtWarning, mbOK, mbOK);
}

// Writes the form's entries to the store under the checked save name, then hands the saved file to
// StoreConfigFile.
void TQuorDBSearchBaseForm::ExportConfig() {
    TQuorPersistenceConfig::SetPersistencePath(ConfigDir + CheckedPathComponent(SaveName));
    WriteObj(TQuorPersistenceConfig::GetWriter());
    TQuorPersistenceConfig::ReleaseWriter();
    StoreConfigFile(SaveName, 0, -1, nullptr);
}

// The design name gets the company suffix only for forms that are not custom, the opposite of
// ViewSaveName. Each name therefore carries it once: "M_v" gives {"M_v", "M_v_Design_<company>"},
// and a custom "M_v_<c>" gives {"M_v_<c>", "M_v_<c>_Design"}.
QStringList TQuorDBSearchBaseForm::getDesignFileList() const {
    TQuorDBDataViewInfo *info = GetViewInfo();
    QString design = SaveName + QStringLiteral("_Design");
    if (!(info && info->IsCustomForm()))
        design += u'_' + GetDenFirmaPresc(CurrentConnection());
    return {SaveName, design};
}

// ---- show and close ----

void TQuorDBSearchBaseForm::DoShow() {
    Action = CurrentAction;
    TDataSet *view = _View();
    // The data source takes the view before the grid is bound to it.
    if (FBaseDS && view)
        FBaseDS->SetDataSet(view);
    if (GetViewInfo() && FBaseGrid) {
        {
            // Binding the grid must not move the view off its record.
            const bool onRecord = view && view->Active() && !view->IsEmpty();
            // A bookmark is taken only when the view stands on a record. It is checked for
            // validity before returning to it.
            const TBookmark mark = onRecord ? view->GetBookmark() : TBookmark();
            FBaseGrid->SetDataSource(FBaseDS);
            if (onRecord && view->BookmarkValid(mark))
                view->GotoBookmark(mark);
        }
        if (view) {
            // Opens a closed view. The branches below run only if it really became active.
            if (!view->Active())
                view->Open();
            if (view->Active()) {
                // A view that is not detailed is refreshed on ForceRefresh, and only when it is an
                // SQL table. A detailed view goes to its first row.
                if (!GetViewInfo()->Detailed && FViewProps->ForceRefresh) {
                    if (auto *table = qobject_cast<TQuorDBSQLTable *>(view))
                        table->Refresh();
                } else if (GetViewInfo()->Detailed) {
                    view->First();
                }
                // A positive start code is looked up in the first field. If it is absent, the view
                // is filtered on it: first field "COD" and code 1234 give "COD=1234".
                if (FSearchInitCode > 0 && view->FieldCount() > 0) {
                    TField *first = view->Fields(0);
                    const bool found = !view->IsEmpty() &&
                                       view->Locate(first->FieldName(), TValue(static_cast<long long>(FSearchInitCode)));
                    if (!found)
                        FViewProps->SetSQLFilterText(first->FieldName() + u'=' + QString::number(FSearchInitCode));
                }
                // The position is set for code 0 too. Only negative codes skip it.
                if (FSearchInitCode >= 0)
                    FViewProps->SetToPos(FSearchStart, FSearchInitCode);
            }
            // Each field is matched to the first grid column of the same name, ignoring case.
            // Fields without a column are skipped, and matched ones are formatted on every show.
            for (int i = 0; i < view->FieldCount(); ++i) {
                TField *field = view->Fields(i);
                TQuorDBColumn *column = nullptr;
                for (int c = 0; c < FBaseGrid->QuorColumns()->Count() && !column; ++c)
                    if (FBaseGrid->QuorColumn(c)->FieldName().compare(field->FieldName(), Qt::CaseInsensitive) == 0)
                        column = FBaseGrid->QuorColumn(c);
                if (!column)
                    continue;
                FormatSearchColumn(column, field);
            }
        }
    }
    // The base show runs after the data is bound. A disconnected form stops here, before the
    // connection switch and the BeforeShowSearch hook.
    TQuorTitleForm::DoShow();
    if (AutoDisconnected)
        return;
    // A module left on a document's pooled connection comes back to the current one.
    TQuorDBDataViewInfo *info = GetViewInfo();
    TQuorDBModule *module = info ? info->Module() : nullptr;
    if (info && info->SingleDocument && PooledConnections() && module && module->SQLConnection() &&
        CurrentConnection() && module->SQLConnection() != CurrentConnection()) {
        // The view is closed around the change of connection and reopened only if it was open. A
        // null view counts as closed.
        const bool wasActive = view && view->Active();
        if (wasActive)
            view->Close();
        module->SetSQLConnection(CurrentConnection());
        if (wasActive)
            view->Open();
    }
    // The props' hook runs last, after the view is on its final connection.
    if (FViewProps && FViewProps->BeforeShowSearch)
        FViewProps->BeforeShowSearch(info, view);
}

// ---- activation and focus ----

void TQuorDBSearchBaseForm::SetHasFocus(bool value) {
    // The title bar's enabled state mirrors whether the form holds the focus.
    FHasFocus = value;
    if (TitleBar())
        TitleBar()->setEnabled(value);
}

// The base handler runs first. WindowActivate counts only for a visible top-level form. A widget
// child added while the form is shown brings the form to the top through ParentNotify.
bool TQuorDBSearchBaseForm::event(QEvent *event) {
    const bool result = TQuorTitleForm::event(event);
    if (event->type() == QEvent::WindowActivate && isWindow() && isVisible())
        FormActivated();
    else if (event->type() == QEvent::ChildAdded && isVisible() && static_cast<QChildEvent *>(event)->child() &&
             static_cast<QChildEvent *>(event)->child()->isWidgetType())
        ParentNotify();
    return result;
}

// Cuts any former suffix at the marker, then for a multi-document view outside the designer adds
// "<connection>.<module>". For example, "Clients  ***Module: A.M1" becomes "Clients" and then
// "Clients  ***Module: B.M2".
void TQuorDBSearchBaseForm::ModuleCaption() {
    QString caption = GetCaption();
    if (const qsizetype mark = caption.indexOf(ModuleMark); mark >= 0)
        caption.truncate(mark);
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (!ProgramSwitches().DesignerOpen && info && !info->SingleDocument) {
        const TQuorSQLConnection *connection = CurrentConnection();
        caption += ModuleMark + (connection ? connection->objectName() : QString()) + u'.' +
                   (info->Module() ? info->Module()->objectName() : QString());
    }
    SetCaption(caption);
}

// The top-level form's activation. A single-document form, or one without info, reloads its module
// and comes to the front. A multi-document one updates its caption. Custom forms run SetCodCustom
// on every activation.
void TQuorDBSearchBaseForm::FormActivated() {
    ModuleCaption();
    if (AutoDisconnected)
        BlockControls();
    SetHasFocus(true);
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (!ProgramSwitches().DesignerOpen) {
        if (!info || info->SingleDocument) {
            ReloadModule();
            raise();
        } else {
            MultiCaption();
        }
    }
    if (info && info->IsCustomForm())
        SetCodCustom();
}

// The docked form's counterpart of FormActivated. It always reloads the module and raises the
// form, and does not run SetCodCustom.
void TQuorDBSearchBaseForm::FormEntered() {
    // Compares the exact most-derived class name, so a class derived from TQuorSFormExt is not
    // recorded.
    if (std::strcmp(metaObject()->className(), "TQuorSFormExt") == 0)
        CurrentSearchFormExt = this;
    ModuleCaption();
    if (AutoDisconnected)
        BlockControls();
    SetHasFocus(true);
    if (ProgramSwitches().DesignerOpen)
        return;
    ReloadModule();
    raise();
    if (TQuorDBDataViewInfo *info = GetViewInfo(); info && !info->SingleDocument)
        MultiCaption();
}

void TQuorDBSearchBaseForm::FormExited() { SetHasFocus(false); }

// The last visible docked child in the parent's children list is the top one, because raising a
// widget moves it to the end of that list. The form raises itself only when another sibling is on
// top.
void TQuorDBSearchBaseForm::ParentNotify() {
    QWidget *parent = parentWidget();
    if (!parent || isWindow())
        return;
    QWidget *top = nullptr;
    for (QObject *child : parent->children())
        if (child->isWidgetType() && static_cast<QWidget *>(child)->isVisible() &&
            !static_cast<QWidget *>(child)->isWindow())
            top = static_cast<QWidget *>(child);
    if (top == this)
        return;
    raise();
    if (AutoDisconnected)
        BlockControls();
}

// Runs the stored procedure with the view info's tag as its first parameter. It uses the module's
// connection when the module has one, else the current connection.
void TQuorDBSearchBaseForm::SetCodCustom() {
    TQuorDBDataViewInfo *info = GetViewInfo();
    TQuorDBModule *module = info ? info->Module() : nullptr;
    TQuorSQLConnection *connection = module && module->SQLConnection() ? module->SQLConnection() : CurrentConnection();
    try {
        TQuorDBStoredProc proc;
        proc.SetSqlConnection(connection);
        proc.SetProcName(QStringLiteral("PKG_CUSTOMFORM.SetCodCustom"));
        proc.Prepare();
        if (proc.ParamCount() > 0)
            proc.ParamByIndex(0).Value = TBcd(static_cast<long long>(ComponentTag(info)));
        proc.ExecProc();
    } catch (std::exception &error) {
        // Raised inside an activation: the program's handler tells the user.
        ApplicationHandleException(this, error);
    }
}

// ---- customizers and special buttons ----

void TQuorDBSearchBaseForm::AddCustomizersOf(const QString &formClass) {
    // Each customizer made for the class is marked to be freed when removed. A factory returning
    // null is skipped.
    for (const TQuorCustomizerClass &customizerClass : GlobalCustomizersManager().GetCustomizers(formClass)) {
        TQuorCustomizer *customizer = customizerClass();
        if (!customizer)
            continue;
        customizer->FReleaseOnRemove = true;
        AddCustomizer(customizer);
    }
}

// The list is copied before RemoveAll, so the customizers stay reachable after removal. Only those
// marked FReleaseOnRemove are deleted here, and the others are left alive.
void TQuorDBSearchBaseForm::RemoveFormCustomizers() {
    std::vector<TQuorCustomizer *> held;
    // Collects customizers by index until GetCustomizer returns null.
    for (int i = 0; TQuorCustomizer *customizer = GetCustomizer(i); ++i)
        held.push_back(customizer);
    RemoveAll(false);
    for (TQuorCustomizer *customizer : held)
        if (customizer->FReleaseOnRemove)
            delete customizer;
}

// Sets up the button named "BSpecial" plus the index. A missing button is ignored, one of another
// class throws, and mkCustom keeps the button's kind and glyphs.
void TQuorDBSearchBaseForm::MakeSpecialBtn(int Ind, const QString &aHint, const TClickProc &aClickProcedure, bool,
                                           TQuorButtonKind BtnKind, int Glyphs) {
    QObject *found = findChild<QObject *>(QStringLiteral("BSpecial") + QString::number(Ind));
    if (!found)
        return;
    auto *button = qobject_cast<TQuorTouchButton *>(found);
    if (!button)
        throw std::runtime_error("Invalid class typecast");
    button->setVisible(true);
    button->setToolTip(aHint);
    if (BtnKind != mkCustom) {
        button->SetKind(BtnKind);
        button->SetNumGlyphs(Glyphs);
    }
    // Earlier click handlers this form attached are dropped first, so repeated calls never stack
    // handlers.
    disconnect(button, &TButtonControl::OnClick, this, nullptr);
    if (aClickProcedure)
        connect(button, &TButtonControl::OnClick, this, aClickProcedure);
}

// The parent as a main window, or null when the form's parent is not one.
IQuorMainWindow *TQuorDBSearchBaseForm::ChildFormHost() const { return dynamic_cast<IQuorMainWindow *>(parentWidget()); }

// Unbinds the view before the base close. When the form leaves its host and no child forms remain,
// the current extended form is cleared.
void TQuorDBSearchBaseForm::DoClose() {
    if (FBaseDS)
        FBaseDS->SetDataSet(nullptr);
    if (IQuorMainWindow *host = ChildFormHost()) {
        RemoveChildForm(*host, this);
        if (ChildFormCount(*host) == 0)
            CurrentSearchFormExt = nullptr;
    }
    TQuorTitleForm::DoClose();
}

// ---- the design theme and the shown columns ----

namespace {
// The theme of the program's module kind; the dark look while the themes are not made.
const TDesignObj &CurrentDesignTheme() {
    if (const TDesignObj *theme = DesignTheme(static_cast<TQuorModuleKind>(ProgramModuleKind)))
        return *theme;
    static const TDesignObj dark;
    return dark;
}
}  // namespace

// Colours the form, the grid, the filter row and the title bar from the theme, and returns the
// theme used. The filter colour is the view colour lightened by 40 and then by 20.
const TDesignObj &TQuorDBSearchBaseForm::ApplyDesignTheme() {
    const TDesignObj &theme = CurrentDesignTheme();
    SetColor(theme.ViewColor);
    FilterColor = LightenColor(LightenColor(theme.ViewColor, 40), 20);
    if (FBaseGrid) {
        FBaseGrid->SetFixedColor(ToQColor(LightenColor(theme.ViewGColor, 40)));
        FBaseGrid->SetColor(ToQColor(theme.ViewGColor));
        FBaseGrid->SelColor = theme.ViewSelColor;
        if (TQuorStringGrid *row = FBaseGrid->FilterGrid())
            row->SetColor(ToQColor(FilterColor));
    }
    if (TQuorTitleBar *bar = TitleBar()) {
        bar->SetStartColor(theme.ViewColor);
        bar->SetEndColor(theme.ViewColor);
        bar->SetTitleColor(theme.VTitleFontColor);
        bar->FontColor = theme.VTitleFontColor;
        // Font name and size are replaced only when the theme gives them. The style is bold only
        // when VTitleFontBold is exactly 1.
        if (!theme.VTitleFontName.isEmpty())
            bar->FontName = theme.VTitleFontName;
        if (theme.VTitleFontSIZE > 0)
            bar->FontSize = theme.VTitleFontSIZE;
        bar->FontStyle = theme.VTitleFontBold == 1 ? fsBold : 0;
        bar->update();
    }
    return theme;
}

// Each column takes the grid's font size and a left title offset, and is aligned by kind: 1 right,
// 3 centre, anything else left.
void TQuorDBSearchBaseForm::PrepareShownColumns() {
    if (!FBaseGrid)
        return;
    const QFont gridFont = FBaseGrid->Font().Font;
    for (int i = 0; i < FBaseGrid->QuorColumns()->Count(); ++i) {
        TQuorDBColumn *column = FBaseGrid->QuorColumn(i);
        column->SetDynamicWidth(true);
        TFont font = column->Font();
        // QFont reports -1 for the unit it was not set in, so the size is copied in points when
        // the grid uses points and in pixels otherwise.
        if (gridFont.pointSizeF() > 0)
            font.Font.setPointSizeF(gridFont.pointSizeF());
        else
            font.Font.setPixelSize(gridFont.pixelSize());
        column->SetFont(font);
        column->SetTitluLeft(1);
        column->SetAlignment(column->DataType() == 1   ? TAlignment::taRightJustify
                             : column->DataType() == 3 ? TAlignment::taCenter
                                                       : TAlignment::taLeftJustify);
    }
}

// Setting the way to 0 and back re-sorts the column in the same direction, for example 2, then 0,
// then 2. An unsorted column is left alone.
void TQuorDBSearchBaseForm::ResortSortedColumn() {
    TQuorDBColumn *sorted = FBaseGrid ? FBaseGrid->SortedColumn() : nullptr;
    if (!sorted || sorted->SortedWay() == 0)
        return;
    const int way = sorted->SortedWay();
    sorted->SetSortedWay(0);
    sorted->SetSortedWay(way);
}

// The menu is blocked on both the grid and its viewport, because the viewport receives the clicks
// of a scroll area.
void TQuorDBSearchBaseForm::DropFilterRowMenu() {
    if (TQuorStringGrid *row = FBaseGrid ? FBaseGrid->FilterGrid() : nullptr) {
        row->setContextMenuPolicy(Qt::PreventContextMenu);
        row->viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    }
}

// Leaves local filtering: the search text, filter list and every filter cell are cleared. The row
// stays enabled only for a view filtered in SQL.
void TQuorDBSearchBaseForm::FilterRowToServer(TColor serverColor, bool takeFocus) {
    TQuorStringGrid *row = FBaseGrid ? FBaseGrid->FilterGrid() : nullptr;
    if (!row)
        return;
    TQuorDBDataViewInfo *info = GetViewInfo();
    FBaseGrid->SetSearchText(QString());
    FBaseGrid->UseFilter = false;
    FBaseGrid->ClearFilterList();
    FBaseGrid->ClearFilterCells(-1);
    row->setEnabled(info && info->SQLFiltered());
    if (row->isEnabled()) {
        row->SetColor(ToQColor(serverColor));
        // Column 0 is the fixed one, so an edit column outside 1 up to the column count goes back
        // to 1.
        if (row->Col() < 1 || row->Col() >= row->ColCount())
            row->SetCol(1);
        row->SetEditorMode(true);
        if (takeFocus)
            row->setFocus(Qt::OtherFocusReason);
    } else {
        row->SetColor(ToQColor(DisabledFilterColor));
        if (takeFocus)
            FBaseGrid->setFocus(Qt::OtherFocusReason);
    }
    // The fixed column takes the row's colour, so the whole row shows the mode.
    row->SetFixedColor(row->Color());
}

// Toggles the mode. An SQL-filtered view in local mode goes back to server filtering. Every other
// case turns local mode on, so a view without SQL filtering stays local on every call.
void TQuorDBSearchBaseForm::SwitchLocalFiltering(TColor serverColor, bool takeFocus) {
    TQuorStringGrid *row = FBaseGrid ? FBaseGrid->FilterGrid() : nullptr;
    if (!row)
        return;
    TQuorDBDataViewInfo *info = GetViewInfo();
    FBaseGrid->SetSearchText(QString());
    FBaseGrid->ClearFilterCells(-1);
    row->setEnabled(true);
    if (info && info->SQLFiltered() && FBaseGrid->UseFilter) {
        FBaseGrid->UseFilter = false;
        FBaseGrid->ClearFilterList();
        row->SetColor(ToQColor(serverColor));
        if (takeFocus)
            FBaseGrid->setFocus(Qt::OtherFocusReason);
    } else {
        FBaseGrid->UseFilter = true;
        row->SetColor(ToQColor(LocalFilterColor));
        if (row->Col() < 1 || row->Col() >= row->ColCount())
            row->SetCol(1);
        row->SetEditorMode(true);
        if (takeFocus)
            row->setFocus(Qt::OtherFocusReason);
    }
    row->SetFixedColor(row->Color());
}

// ---- deleting ----

bool TQuorDBSearchBaseForm::DeleteCurrentRecord() {
    // Returns true only when the user confirmed and NetDelete returned. No info or table gives
    // false without asking.
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (!info || !FTable)
        return false;
    bool deleted = false;
    // Declared outside the try, so it runs after the handlers' message. It also runs when the user
    // answers no, closing the table and enabling the buttons.
    const TScopeExit done([this] { EndRecordWork(); });
    try {
        const QString question = TextOf(MLCtrl32, &TMLCtrl32::mlStergiInregistrareaCurentasigur);
        // The question is prefixed with the view's caption between the "<UNIC" and "UNIC>"
        // markers.
        if (AskYesNo(QStringLiteral("<UNIC") + info->Caption() + QStringLiteral("UNIC>") + question)) {
            if (info->Module() && _View())
                SetComponentTag(info->Module(), _View()->Tag());
            HourglassCursor();
            FTable->SetCurrentView(FViewProps);
            FTable->NetDelete();
            deleted = true;
        }
    } catch (const EAbort &) {
        throw;
    } catch (...) {
        ShowErrorBox(TextOf(MLCtrl32, &TMLCtrl32::mlInregistrareaNuPoateFiStearsa));
        throw;
    }
    return deleted;
}

void TQuorDBSearchBaseForm::AutomationDone() {
    if (SearchFormSwitches().AutomationMode)
        ShowInfoText(QStringLiteral("Gata!"));
}

// Works only while a recorder is recording and a grid is bound. The keys buffer gets the first
// grid column's value of the current record, with "[Enter]" appended when asked.
void TQuorDBSearchBaseForm::RecordStep(QWidget *button, bool withEnter) {
    TActionRecorder *recorder = ActionRecorder();
    if (!recorder || !recorder->Recording() || !FBaseGrid)
        return;
    TDataSet *view = _View();
    QString value;
    if (view && view->Active() && !view->IsEmpty() && FBaseGrid->QuorColumns()->Count() > 0)
        if (TField *field = view->FindField(FBaseGrid->QuorColumn(0)->FieldName()))
            value = field->AsString();
    FBaseGrid->KeysBuffer = withEnter ? value + QStringLiteral("[Enter]") : value;
    FBaseGrid->AddWiz();
    // FaraAddWiz is cleared only around the button's AddWiz and then restored, so the button's own
    // setting is kept.
    if (auto *nice = qobject_cast<TQuorNiceButton *>(button)) {
        const bool own = nice->FaraAddWiz;
        nice->FaraAddWiz = false;
        nice->AddWiz();
        nice->FaraAddWiz = own;
    }
}

// ---- the extra columns ----

bool TQuorDBSearchBaseForm::OpenViewColsDesigner() {
    // The designer sits in an inner block, so it is destroyed before the configuration is read
    // again. A cancelled dialog returns false and reloads nothing.
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (!info)
        return false;
    {
        TFrmViewCols designer;
        // Before ReadViewConfig has set SaveName, the name is computed here.
        designer.FViewName = SaveName.isEmpty() ? ViewSaveName() : SaveName;
        designer.IscustomForm = info->IsCustomForm();
        designer.FConnection = CurrentConnection();
        if (designer.ShowModal() != mrOk)
            return false;
    }
    // The design file changed: read it again.
    info->ConfigLoaded = false;
    info->LoadSQLConfig();
    return true;
}

void TQuorDBSearchBaseForm::AddSuplimColumns(bool formatByType) {
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (!info || !FBaseGrid)
        return;
    QString text = info->SuplimCols.trimmed();
    if (text.startsWith(QLatin1String("\r\n")))
        text.remove(0, 2);
    else if (text.startsWith(u'\n'))
        text.remove(0, 1);
    TDataSet *view = _View();
    for (const QString &piece : text.split(QStringLiteral("/*lc*/,"))) {
        const qsizetype as = piece.lastIndexOf(QLatin1String(" as "), -1, Qt::CaseInsensitive);
        const QString alias = as < 0 ? QString() : piece.mid(as + 4).trimmed();
        // The first piece without an alias ends the whole loop, so later pieces are never added.
        if (alias.isEmpty())
            break;
        bool found = false;
        for (int i = 0; i < FBaseGrid->QuorColumns()->Count() && !found; ++i)
            found = FBaseGrid->QuorColumn(i)->FieldName().compare(alias, Qt::CaseInsensitive) == 0;
        if (found)
            continue;
        QString display = info->SuplimColsDisplay;
        // The caption is the text between "<alias " and " alias>" in the display list, lowercased
        // with its first letter raised. For example, "<NUME Client name NUME>" gives "Client
        // name", and with no entry the alias "NUME" gives "Nume".
        QString caption = ExtractBetween(display, u'<' + alias + u' ', u' ' + alias + u'>').trimmed();
        if (caption.isEmpty())
            caption = alias;
        caption = caption.toLower();
        // The caption is never empty here, because a non-empty alias is its fallback.
        caption[0] = caption[0].toUpper();
        auto *column = static_cast<TQuorDBColumn *>(FBaseGrid->QuorColumns()->Add());
        column->Title()->SetCaption(caption);
        column->Title()->SetAlignment(TAlignment::taCenter);
        column->SetFieldName(alias);
        column->SetWidth(50);
        column->SetReadOnly(true);
        column->SetSortable(true);
        column->SetDataType(0);
        if (!formatByType)
            continue;
        // With formatByType the new column is formatted from the view's field of that name, when
        // the view has one.
        if (TField *field = view ? view->FindField(alias) : nullptr)
            FormatSearchColumn(column, field);
    }
}

// In PostgreSQL mode the host's designing hook is switched on before the views are tested.
void TQuorDBSearchBaseForm::AutoTestViews(QWidget *Sender) {
    if (ProgramSwitches().PostgreSQLMode)
        if (IQuorMainWindow *host = ChildFormHost())
            host->DesigningHook(true);
    TestViews(Sender);
}

// ---- translation ----

void TQuorDBSearchBaseForm::GetTrad() {
    // Translates nothing for Romanian, with the lexicon off, in the designer, or without a module
    // or reader. Each ReadText receives the current text as default, so missing entries change
    // nothing.
    if (!LexiconOn || CurrentLang == QLatin1String("RO"))
        return;
    TQuorDBDataViewInfo *info = GetViewInfo();
    TQuorDBModule *module = info ? info->Module() : nullptr;
    if (ProgramSwitches().DesignerOpen || !module)
        return;
    std::unique_ptr<TTranslationReader> reader = OpenFormTranslationReader(module->objectName());
    if (!reader)
        return;
    const QString viewName = info->objectName();
    SetCaption(reader->ReadText(viewName, TradCaption, GetCaption()));
    // Labels, actions and nice buttons are keyed by their own object names. Unnamed labels and
    // buttons, unnamed actions and separators are skipped.
    for (QObject *component : findChildren<QObject *>()) {
        const QString name = component->objectName();
        if (auto *label = qobject_cast<TLabel *>(component)) {
            if (name.isEmpty())
                continue;
            label->SetCaption(reader->ReadText(name, TradCaption, label->Caption()));
            label->setToolTip(reader->ReadText(name, TradHint, label->toolTip()));
        } else if (auto *action = qobject_cast<QAction *>(component)) {
            if (!name.isEmpty() && !action->isSeparator())
                action->setText(reader->ReadText(name, TradCaption, action->text()));
        } else if (auto *grid = qobject_cast<TQuorDBGrid *>(component)) {
            for (int i = 0; i < grid->Columns()->Count(); ++i) {
                TColumn *column = grid->Columns()->Items(i);
                const QString field = column->FieldName();
                if (field.isEmpty())
                    continue;
                auto *quor = dynamic_cast<TQuorDBColumn *>(column);
                // A column with an active title button is keyed "view.Button.field", and the title
                // then shows the button's translated caption. Other columns use
                // "view.Title.field".
                if (quor && quor->QuorTitle() && quor->QuorTitle()->ButtonProps().Active()) {
                    TQuorDBColumnTitleCtrlProps &button = quor->QuorTitle()->ButtonProps();
                    const QString key = viewName + QStringLiteral(".Button.") + field;
                    button.SetCaption(reader->ReadText(key, TradCaption, button.Caption()));
                    column->Title()->SetCaption(button.Caption());
                    button.SetHint(reader->ReadText(key, TradHint, button.Hint()));
                } else {
                    column->Title()->SetCaption(reader->ReadText(viewName + QStringLiteral(".Title.") + field,
                                                                 TradCaption, column->Title()->Caption()));
                }
                // The pick list travels as newline-joined text and is split back into lines. Empty
                // lists are left alone.
                const QString list = column->PickList().join(u'\n');
                if (!list.isEmpty())
                    column->SetPickList(TextLines(
                        reader->ReadText(grid->objectName() + QStringLiteral(".PickList.") + field, TradLines, list)));
            }
        } else if (auto *button = qobject_cast<TQuorNiceButton *>(component)) {
            if (name.isEmpty())
                continue;
            button->SetCaption(reader->ReadText(name, TradCaption, button->Caption()));
            button->setToolTip(reader->ReadText(name, TradHint, button->toolTip()));
        }
    }
}

// ---- filter captions, column groups and the column chooser ----

QString TQuorDBSearchBaseForm::FilterLinesText(int count) {
    // One gives "o linie", any other count "%1 linii", so 0 gives "0 linii".
    return count == 1 ? QStringLiteral("o linie") : QStringLiteral("%1 linii").arg(count);
}

// The count is 0 while the view is closed. The grid's own filter caption is appended.
QString TQuorDBSearchBaseForm::FilterCountCaption() const {
    TDataSet *view = _View();
    const int count = view && view->Active() ? view->RecordCount() : 0;
    return QStringLiteral("Filtru : %1").arg(FilterLinesText(count)) + (FBaseGrid ? FBaseGrid->FilterCaption : QString());
}

void TQuorDBSearchBaseForm::ColumnsVisibilityClick() {
    // Only users with the CONFIGVIEW option may choose columns.
    if (FBaseGrid && HasOptionAccess(QStringLiteral("CONFIGVIEW"), QStringLiteral("@")))
        GridLayout(FBaseGrid)->AratacoloaneClick(999);  // saved with the form's configuration
}

// Returns false, doing nothing, when there is no grid or no separator column to split the groups.
bool TQuorDBSearchBaseForm::SwitchColumnGroups() {
    if (!FBaseGrid || FBaseGrid->SeparatorColumn() <= 0)
        return false;
    FBaseGrid->ShowHideSecundaryColls();
    FBaseGrid->setFocus(Qt::OtherFocusReason);
    return true;
}

// Connected only in BindBaseGrid after a grid was found, so FBaseGrid is set whenever this runs.
void TQuorDBSearchBaseForm::GridColumnMoved() {
    FBaseGrid->ResizeFilterColumns();
    FBaseGrid->ClearFilterCells(-1);
}

// ---- developer test of the module's views ----

QString TQuorDBSearchBaseForm::TestViewsErrorFile() const {
    // The file is "<user>_<module class>.txt" in the QA folder. The result is empty without a
    // module or when the name is not a plain file name.
    TQuorDBDataViewInfo *info = GetViewInfo();
    TQuorDBModule *module = info ? info->Module() : nullptr;
    if (!module)
        return {};
    // The user's name comes from the server: it names a file only when it is a plain name.
    const QString name = CurrentUserName() + u'_' + QString::fromLatin1(module->metaObject()->className()) +
                         QStringLiteral(".txt");
    return IsSafePathComponent(name) ? QAFolder() + name : QString();
}

// Lets the developer pick the module's other non-detailed views: all of them, those listed in the
// last error file, or one. It then opens each one's search form in turn and records those whose
// open stayed pending.
void TQuorDBSearchBaseForm::TestViews(QWidget *Sender) {
    TQuorDBDataViewInfo *own = GetViewInfo();
    TQuorDBModule *module = own ? own->Module() : nullptr;
    if (!module)
        return;
    static const QString AllRow = QStringLiteral("....Toate   ");
    static const QString ErrorsRow = QStringLiteral("....Toate din lista cu erori...");
    const QString moduleClass = QString::fromLatin1(module->metaObject()->className());
    // Guarded pointers, so a view info deleted during the run is skipped instead of reached.
    std::vector<QPointer<TQuorDBDataViewInfo>> infos;
    for (QObject *child : module->children())
        if (auto *info = qobject_cast<TQuorDBDataViewInfo *>(child); info && info != own && !info->Detailed)
            infos.emplace_back(info);

    TQuorListDlg list;
    list.SetCaption(module->objectName());
    list.SetSorted(true);
    QFont bold = list.GridFont();
    bold.setBold(true);
    list.SetGridFont(bold);
    list.Add(AllRow);
    list.Add(ErrorsRow);
    for (const auto &info : infos)
        list.Add(info->objectName());
    list.SetSelectedIndex(0);
    list.SetVisibleItems(list.Count() + 1);

    const bool oldDeveloperMode = SearchFormSwitches().DeveloperMode;
    const bool oldTesting = TestingViews;
    // Developer mode is off and TestingViews on for the run. Both are restored on every exit,
    // including a cancelled list.
    const TScopeExit restore([&] {
        SearchFormSwitches().DeveloperMode = oldDeveloperMode;
        TestingViews = oldTesting;
    });
    SearchFormSwitches().DeveloperMode = false;
    TestingViews = true;

    const int answer = list.Execute(Sender);
    if (answer < 0 || !list.Items(answer))
        return;
    const QString chosen = list.Items(answer)->Display;
    const QString errorFile = TestViewsErrorFile();
    QStringList oldErrors;
    // The errors row reads the previous run's names, one per line, trimmed. With no file the list
    // stays empty, so no view is tested.
    if (chosen == ErrorsRow && !errorFile.isEmpty() && QFile::exists(errorFile)) {
        QFile file(errorFile);
        if (file.open(QIODevice::ReadOnly))
            oldErrors = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        for (QString &line : oldErrors)
            line = line.trimmed();
    }
    QStringList newErrors;
    for (const auto &info : infos) {
        if (!info)
            continue;
        const QString name = info->objectName();
        const bool wanted = chosen == AllRow || (chosen == ErrorsRow && oldErrors.contains(name)) || chosen == name;
        if (!wanted)
            continue;
        const QString full = moduleClass + u'.' + name;
        TraceSQL(QStringLiteral("BEGIN ==========") + full);
        const QString caption = info->Caption();
        // Each view answers for its own open: a flag left by the view before is not this one's.
        ViewOpenPending() = false;
        try {
            // The test view is owned here and deleted once its search form returns.
            std::unique_ptr<TDataSet> view(info->GetView(0));
            TQuorDBDataViewProps *props = GetDataViewProps(view.get());
            if (!props)
                throw std::runtime_error("no view");
            // The caption shows the full name during the test and is restored afterwards, if the
            // view info still exists.
            info->SetCaption(full + QStringLiteral(" = ") + caption);
            // Character 13, carriage return, is the key handed to ShowSearch.
            QChar key(13);
            props->ShowSearch(key, nullptr, -1, -1, -1);
        } catch (...) {
            // Each view's failure is swallowed; the run goes on with the next one.
        }
        // A view whose opening never finished (it failed) is one to look at again.
        if (ViewOpenPending())
            newErrors << name;
        if (info && info->DecodeFromServerObj)
            TraceSQL(info->InfoDecodeTable);
        if (info)
            info->SetCaption(caption);
        TraceSQL(QStringLiteral("END ----------") + full);
    }
    // The old file is removed first, so a run without errors leaves none. A failing write is only
    // traced.
    if (!errorFile.isEmpty()) {
        QFile::remove(errorFile);
        if (!newErrors.isEmpty()) {
            try {
                AtomicWriteFile(errorFile, (newErrors.join(u'\n') + u'\n').toUtf8());
            } catch (const std::exception &error) {
                TraceMsg(QStringLiteral("TestViews: "), QString::fromUtf8(error.what()));
            }
        }
    }
    TraceSQL(QStringLiteral("InfoDecodeTables"));
    // Lists a select for each decode table whose name starts with V, in either case.
    for (const auto &info : infos)
        if (info && info->DecodeFromServerObj && info->InfoDecodeTable.toUpper().startsWith(u'V'))
            TraceSQL(QStringLiteral("select '") + info->objectName() + QStringLiteral("' V, X.* from ") +
                     info->InfoDecodeTable + QStringLiteral(" x;"));
    TraceSQL(QStringLiteral("End decode"));
}

// ---- sorting ----

void TQuorDBSearchBaseForm::SortOnFirstColumn() {
    // The first column takes the direction of the column sorted before, or 1 when none is sorted.
    // A first column that is not sortable leaves everything as it was.
    if (!FBaseGrid || FBaseGrid->QuorColumns()->Count() == 0)
        return;
    TQuorDBColumn *first = FBaseGrid->QuorColumn(0);
    const TQuorDBColumn *sorted = FBaseGrid->SortedColumn();
    // Read before the sorted column changes. For example, column 3 sorted with way 2 makes the
    // first column sort with way 2.
    const int way = sorted && sorted->SortedWay() != 0 ? sorted->SortedWay() : 1;
    if (!first->Sortable())
        return;
    if (sorted != first)
        FBaseGrid->SetSortedColumn(first);
    // Set again: the rows the filter brought are ordered too.
    first->SetSortedWay(0);
    first->SetSortedWay(way);
    FBaseGrid->viewport()->update();
}

// ---- on-screen keys ----

TQuorDBSearchBaseForm::TTouchKeysRunner &TQuorDBSearchBaseForm::TouchKeysRunner() {
    // One hook shared by all forms. When it is empty, TouchKeys opens the standard keys dialog.
    static TTouchKeysRunner runner;
    return runner;
}

// Consumes nothing itself: the base filter's answer is returned. Mouse-up on the grid goes to
// HandleGridMouseUp.
bool TQuorDBSearchBaseForm::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease && FBaseGrid && watched == FBaseGrid->viewport()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        HandleGridMouseUp(mouse->button(), mouse->modifiers(), at.x(), at.y());
    }
    if (event->type() == QEvent::MouseButtonRelease && ProgramSwitches().TouchScreenMode && isVisible() &&
        FBaseGrid && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const TQuorStringGrid *row = FBaseGrid->FilterGrid();
        const int index = watched == FBaseGrid->viewport() ? 0 : row && watched == row->viewport() ? 1 : -1;
        // Queued, so the keys open after the release has been handled. Index 0 stands for the grid
        // and 1 for the filter row.
        if (index >= 0)
            QMetaObject::invokeMethod(this, [this, index] { TouchKeys(index); }, Qt::QueuedConnection);
    }
    return TQuorTitleForm::eventFilter(watched, event);
}

// Opens only after the first show, while visible, and never twice at once: the flag is reset by
// the scope guard on every exit.
void TQuorDBSearchBaseForm::TouchKeys(int focusIndex) {
    if (!ShownOnce || touchKeysOpen_ || !isVisible() || !FBaseGrid)
        return;
    touchKeysOpen_ = true;
    const TScopeExit closed([this] { touchKeysOpen_ = false; });
    QString data;
    // 'A' tells the keys that adding is allowed and 'D' that editing is.
    if (TouchAddEnabled())
        data += u'A';
    if (TouchEditEnabled())
        data += u'D';
    const int answer = TouchKeysRunner() ? TouchKeysRunner()(*this, focusIndex, data)
                                         : TFrmDBAlphaKeys::ExecuteDB(false, focusIndex, FBaseGrid,
                                                                      FBaseGrid->FilterGrid(), nullptr, QString(),
                                                                      data, this, false, QString());
    // Answer 1 chooses, 6 adds and 14 edits, the last two only if still enabled. mrNone does
    // nothing, and any other answer closes.
    switch (answer) {
    case mrNone:  // the keys did not open
        break;
    case 1:
        TouchChoose();
        break;
    case 6:
        if (TouchAddEnabled())
            TouchAdd();
        break;
    case 14:
        if (TouchEditEnabled())
            TouchEdit();
        break;
    default:
        TouchClose();
        break;
    }
}

// ---- multi-document mode ----

void TQuorDBSearchBaseForm::ReloadMulti() {
    // Only for multi-document views: the current connection goes back to the main one and the
    // module variable to the original module.
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (!info || info->SingleDocument || !MultiFormsObj)
        return;
    if (CurrentConnection() != MultiFormsObj->MainConnection)
        CurrentConnection() = MultiFormsObj->MainConnection;
    if (TQuorDBModule *module = info->Module())
        module->SetCurrentModuleVar(MultiFormsObj->OrigModul);
}

// Handles only items of this form's multi-document object, otherwise returning false. The
// connection and module variable are switched to the item's before the item, its editor and its
// module are freed.
bool TQuorDBSearchBaseForm::EditDocumentClosed(QObject *itemObject, qintptr formId) {
    auto *item = qobject_cast<TMultiFormsItem *>(itemObject);
    if (!item || !MultiFormsObj || item->Owner != MultiFormsObj.get())
        return false;
    TQuorDBEditForm *form = EditFormFromId(formId);
    CurrentConnection() = item->Connection;
    if (TQuorDBDataViewInfo *info = GetViewInfo(); info && info->Module())
        info->Module()->SetCurrentModuleVar(item->Modul);
    // Module and connection are read before the item is deleted, because both are still needed
    // afterwards.
    TQuorDBModule *module = item->Modul;
    TQuorSQLConnection *connection = item->Connection;
    delete item;
    if (form) {
        // The editor's main data set is closed before the editor is deleted.
        if (form->MainSource() && form->MainSource()->DataSet())
            form->MainSource()->DataSet()->Close();
        delete form;
    }
    // Released through the variable that holds it, so that the variable does not outlive it.
    if (module && module->Addr() && *module->Addr() == module)
        TQuorDBModule::ReleaseModule(*module->Addr());
    else
        TQuorDBModule::ReleaseModule(module);
    // A pooled connection is marked free and no longer multi-document, so it can be handed out
    // again.
    if (auto *pooled = dynamic_cast<TConnectionInstance *>(connection)) {
        pooled->Busy = false;
        pooled->MultiDocument = false;
    }
    // The next waiting form is brought up only after this document's resources are released.
    MultiFormsObj->SetNextForm();
    return true;
}
