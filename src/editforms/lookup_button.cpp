/*
 * Implements a data-aware lookup button that keeps a 64-bit code in FKeyValue and shows a
 * description for it. It uses two field data links: one to the record's code field and one to the
 * lookup list. A change on the field link flows through FieldDataChange and SetKeyValue into
 * RefreshText, which builds the text from the lookup view or from the server decode table.
 * FieldUpdateData writes the code back into the field. Click hands off to SearchAndChoose, which
 * shows the view's search form and, on OK, sets the chosen code and posts it. The flags
 * FIsSearchPos, loading_ and FAlreadyInLookupLinkActive stop refreshes while a search is prepared,
 * while the button loads, or when a refresh is re-entered.
 */
#include "editforms/lookup_button.h"

#include "controls/buttons/buttons_caption.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "controls/themes/image_source.h"
#include "data/data_modules.h"
#include "core/shared_records.h"
#include "data/server_texts.h"
#include "editforms/db_buttons.h"
#include "editforms/db_controls.h"
#include "editforms/edit_form.h"
#include "platform/widgets/form.h"
#include "platform/widgets/program_switches.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Carriage return is the resting start key, used whenever no typed character should start the
// search.
constexpr QChar EnterKey(13);

// A missing field and a null value both give 0, which RefreshText treats as "no code": it shows
// "?" instead of a not-found message.
qint64 FieldCode(const TField *field) { return !field || field->IsNull() ? 0 : field->AsLargeInt(); }

}  // namespace

// Both links are owned here and their callbacks capture this, which is why the destructor clears
// the callbacks before detaching the sources.
TQuorDBLookup::TQuorDBLookup(QWidget *parent)
    : TQuorGlassButton(parent), FFieldLink(std::make_unique<TFieldDataLink>()),
      FLookupLink(std::make_unique<TFieldDataLink>()) {
    IsColorButton = true;
    SetKind(mkCustom);
    SetCaptionVisible(false);
    FFieldLink->SetControl(this);
    FFieldLink->OnDataChange = [this](TFieldDataLink *) { FieldDataChange(); };
    FFieldLink->OnUpdateData = [this](TFieldDataLink *) { FieldUpdateData(); };
    FFieldLink->OnActiveChange = [this](TFieldDataLink *) { FieldLinkActiveChange(); };
    FLookupLink->SetControl(this);
    FLookupLink->OnActiveChange = [this](TFieldDataLink *) { LookupLinkActiveChange(); };
    // Each step of the chain may be absent. FLookupFace then stays a null image, its width is 0,
    // and InActiveArea treats the whole button as active.
    if (TQuorImageSource *source = ImageSource())
        if (TQuorFacesImageProvider *faces = source->FacesImg())
            if (const QImage *face = faces->FacesGetImage(faceLookup))
                FLookupFace = *face;
    // Only the height is fixed, at 41; the current width is kept.
    resize(width(), 41);
}

// Clearing the callbacks first means detaching the sources below cannot call back into a button
// that is being destroyed.
TQuorDBLookup::~TQuorDBLookup() {
    FFieldLink->OnDataChange = nullptr;
    FFieldLink->OnActiveChange = nullptr;
    FLookupLink->OnActiveChange = nullptr;
    FFieldLink->SetDataSource(nullptr);
    FLookupLink->SetDataSource(nullptr);
}

void TQuorDBLookup::SetDataSource(TDataSource *source) { FFieldLink->SetDataSource(source); }

// The enabled state and the text both depend on the lookup link, so they are recomputed at once
// rather than waiting for an active-change callback.
void TQuorDBLookup::SetLookupSource(TDataSource *source) {
    FLookupLink->SetDataSource(source);
    LookupLinkActiveChange();
}

// The display list is upper-cased and trimmed, so " nume;cod " is stored as "NUME;COD".
void TQuorDBLookup::SetLookupDisplay(const QString &value) {
    FLookupDisplay = value.toUpper().trimmed();
    RefreshText();
}

void TQuorDBLookup::SetText(const QString &value) {
    FText = value;
    update();
}

void TQuorDBLookup::SetTextToRightWidth(int value) {
    FTextToRightWidth = value;
    update();
}

// The early return skips a repaint when the options are unchanged.
void TQuorDBLookup::SetLookupShowOptions(TQuorDBLookupShowOptions value) {
    if (value == FLookupShowOptions)
        return;
    FLookupShowOptions = value;
    update();
}

// This can be null; every caller checks the result before using it.
IQuorLookupView *TQuorDBLookup::LookupConnection() const { return LookupViewOf(LookupSource()); }

// ---------------------------------------------------------------- the links

void TQuorDBLookup::FieldDataChange() {
    // While loading_ is set, Loaded reads the code itself after the base class finishes, so
    // changes during loading are ignored here.
    if (FFieldLink->Field() && !loading_)
        SetKeyValue(FieldCode(FFieldLink->Field()));
}

// The code is written as a number, so a key of 0 is stored as 0 and not as null.
void TQuorDBLookup::FieldUpdateData() {
    TField *field = FFieldLink->Field();
    if (!field)
        return;
    field->SetAsLargeInt(FKeyValue);
    if (FEventProxy)
        FEventProxy->FieldChanged(this, field);
}

void TQuorDBLookup::FieldLinkActiveChange() {
    // The enabled state follows the lookup link, not the field link, so a button with no lookup
    // list stays disabled even when its field is active.
    FEnabled = FLookupLink->Active();
    if (FFieldLink->Active())
        FieldDataChange();
}

// The flag stops a nested call from recursing while RefreshText reaches the lookup view. It is
// reset on both the normal path and the exceptional path.
void TQuorDBLookup::LookupLinkActiveChange() {
    if (FAlreadyInLookupLinkActive)
        return;
    FAlreadyInLookupLinkActive = true;
    try {
        FEnabled = FLookupLink->Active();
        RefreshText();
    } catch (...) {
        FAlreadyInLookupLinkActive = false;
        throw;
    }
    FAlreadyInLookupLinkActive = false;
}

// The link is marked modified only while the record is being edited, so a later UpdateRecord
// writes FKeyValue through FieldUpdateData. Outside editing, only the shown text changes.
void TQuorDBLookup::SetKeyValue(qint64 value) {
    if (FFieldLink->Editing())
        FFieldLink->Modified();
    FKeyValue = value;
    RefreshText();
}

// ---------------------------------------------------------------- the description

void TQuorDBLookup::RefreshText() {
    // Without a view, or while a search is being prepared, the current text is left as it is.
    IQuorLookupView *view = LookupConnection();
    if (!view || FIsSearchPos)
        return;
    // Cases in order: if enabled with server decoding, the server text is used. If enabled and the
    // list can be positioned on the code, the row's description is used. If enabled with a code
    // the list lacks, for example 57, the text is "Cod inexistent: 57". If enabled with code 0,
    // the text is "?". If disabled, the server text is tried.
    QString text = QStringLiteral("?");
    // When the view has no decode table, the text stays "?".
    const auto fromServer = [&] {
        if (!view->InfoDecodeTable().isEmpty())
            GetTextFromServer(view->InfoDecodeTable(), LookupField(), FLookupDisplay, text, false, FSeparator, FKeyValue);
    };
    if (FEnabled) {
        if (view->DecodeFromServerObj()) {
            fromServer();
        } else if (view->SetToPos(FInitialSearch, FKeyValue) && view->LookupDataSet()) {
            text = LookupRowDescription(view->LookupDataSet(), FLookupDisplay, FSeparator, reportedMissing_);
        } else if (FKeyValue != 0) {
            text = QStringLiteral("Cod inexistent: ") + QString::number(FKeyValue);
        }
    } else {
        fromServer();
    }
    // OnTextChange fires on every refresh, even when the text did not change.
    FText = text;
    if (OnTextChange)
        OnTextChange(this);
    update();
}

// A missing dataset or field gives "?", the same placeholder that RefreshText uses.
QString TQuorDBLookup::FieldText(TDataSet *view, const QString &name) {
    TField *field = view ? view->FindField(name) : nullptr;
    return field ? field->AsString() : QStringLiteral("?");
}

// Takes a snapshot of the display fields' values before a search, so a choice that keeps the same
// code but shows different values can still be detected.
void TQuorDBLookup::RememberDisplayValues() {
    FFieldList.clear();
    FFieldValues.clear();
    IQuorLookupView *view = LookupConnection();
    TDataSet *data = view ? view->LookupDataSet() : nullptr;
    // Empty parts are skipped, so "NUME;;ORAS" yields two names. A part made only of spaces is
    // dropped after trimming.
    for (const QString &part : FLookupDisplay.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        // Buttons the run-time designer made name the extension columns of the list.
        if (data && property("HelpKeyword").toString() == QStringLiteral("New") && data->FieldCount() > 2 &&
            data->Fields(1)->FieldName().compare(QStringLiteral("COD"), Qt::CaseInsensitive) == 0 &&
            data->Fields(2)->FieldName().toUpper().startsWith(QStringLiteral("CUSTM_")))
            name = QStringLiteral("CUSTM_") + name;
        // Names and values are appended together, so index k of each list refers to the same
        // field.
        FFieldList << name;
        FFieldValues << FieldText(data, name);
    }
}

// Compares each remembered value with the list's current one. Any difference returns true; with
// empty lists the result is false.
bool TQuorDBLookup::DisplayValuesChanged() {
    IQuorLookupView *view = LookupConnection();
    TDataSet *data = view ? view->LookupDataSet() : nullptr;
    for (qsizetype k = 0; k < FFieldList.size() && k < FFieldValues.size(); ++k)
        if (FieldText(data, FFieldList[k]) != FFieldValues[k])
            return true;
    return false;
}

// ---------------------------------------------------------------- the search

void TQuorDBLookup::Click() {
    // The base click always runs, but no search starts while the designer is open. FOldCode keeps
    // the code from before the search.
    TQuorGlassButton::Click();
    if (ProgramSwitches().DesignerOpen)
        return;
    FOldCode = FKeyValue;
    IQuorLookupView *view = LookupConnection();
    if (!view)
        return;
    // When the button sits in a non-modal slot, the view is switched to the current connection
    // before searching.
    const bool ownConnection = InNonModalSlot(this);
    IQuorWizardPlayback *playback = PlaybackFor(this);
    // Guarded pointers become null if the playback widgets are deleted during the search, and
    // finalStep then skips them.
    QPointer<QWidget> data(playback ? playback->PlaybackData() : nullptr);
    QPointer<QWidget> next(playback ? playback->PlaybackNext() : nullptr);
    if (data)
        SetControlColor(data, PlaybackClickColor);
    // finalStep runs on the normal path and the exceptional path, so the playback colour and focus
    // always move on.
    const auto finalStep = [&] {
        if (!playback)
            return;
        if (data)
            SetControlColor(data, PlaybackDoneColor);
        if (next)
            next->setFocus();
    };
    try {
        if (ownConnection)
            view->UseCurrentConnection();
        SearchAndChoose(view);
    } catch (...) {
        finalStep();
        throw;
    }
    finalStep();
}

void TQuorDBLookup::SearchAndChoose(IQuorLookupView *view) {
    TDataSet *list = view->LookupDataSet();
    // A closed view whose lookup link is inactive gets its list opened first.
    if (view->GetViewClosed() && !FLookupLink->Active() && list)
        list->Open();
    // There is no search without an active lookup dataset. The edited record must also enter edit
    // mode, or the search is abandoned.
    if (!LookupSource() || LookupSource()->State() == TDataSetState::dsInactive)
        return;
    if (FFieldLink->Active() && !EditLinkedDataSet(FFieldLink.get()))
        return;
    TDataSource *source = LookupSource();
    // FIsSearchPos makes RefreshText return early while the view is prepared. It is reset on
    // either path.
    FIsSearchPos = true;
    try {
        // OnPrepareView receives the start key and the source by reference and may replace both.
        // This is why the view is looked up again from source below.
        if (OnPrepareView)
            OnPrepareView(FInitialSearch, source);
        else
            view->CreateSearch();
    } catch (...) {
        FIsSearchPos = false;
        throw;
    }
    FIsSearchPos = false;
    IQuorLookupView *props = LookupViewOf(source);
    if (!props)
        return;
    // The view's own edit mode is restored whether the search succeeds or throws.
    const TQuorDBEditMode savedMode = props->EditMode();
    props->SetEditMode(FEditMode);
    try {
        RememberDisplayValues();
        const int result = props->ShowSearch(FInitialSearch, this, -1, FKeyValue, -1);
        // The first column of the chosen row is the code unless the lookup field is found below.
        if (result == mrOk && props->LookupDataSet() && props->LookupDataSet()->FieldCount() > 0) {
            TDataSet *chosen = props->LookupDataSet();
            const qint64 code = FieldCode(chosen->Fields(0));
            TField *field = FFieldLink->Field();
            // The choice is applied if the code differs, if the remembered display values differ,
            // or if the field is null. For example, code 12 chosen again after its name changed
            // still refreshes.
            if (code != FKeyValue || DisplayValuesChanged() || (field && field->IsNull())) {
                bool canPost = true;
                // OnValidate can veto the choice by setting canPost to false.
                if (OnValidate)
                    OnValidate(this, canPost);
                if (canPost) {
                    TField *key = chosen->FindField(LookupField());
                    SetKeyValue(key ? FieldCode(key) : code);
                    AddWizChoose(nullptr);
                    if (OnChange)
                        OnChange(this);
                }
            }
            // UpdateRecord runs after every OK result, even when nothing was applied. If posting
            // fails, focus returns to the button before the error propagates.
            try {
                FFieldLink->UpdateRecord();
            } catch (...) {
                setFocus();
                throw;
            }
        }
        // OnComeback fires after every search, whatever its result.
        if (OnComeback)
            OnComeback(this);
    } catch (...) {
        props->SetEditMode(savedMode);
        throw;
    }
    props->SetEditMode(savedMode);
}

// ---------------------------------------------------------------- keys and mouse

void TQuorDBLookup::keyPressEvent(QKeyEvent *event) {
    // Esc reloads the field's value through Reset and puts the start key back to Enter.
    if (event->key() == Qt::Key_Escape && FFieldLink->Active()) {
        FInitialSearch = EnterKey;
        FFieldLink->Reset();
        event->accept();
        return;
    }
    // The keypad flag is removed, so keypad digits count as plain keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier;
    const int key = event->key();
    const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
    FInitialSearch = QChar();
    // Letter keys use Qt's upper-case codes, so typing "a" starts the search at "A"; Return and
    // Enter both map to EnterKey.
    if ((event->modifiers() & Qt::KeypadModifier) && digit && plain)
        FInitialSearch = QChar(u'0' + (key - Qt::Key_0));
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        FInitialSearch = EnterKey;
    else if (plain && (digit || (key >= Qt::Key_A && key <= Qt::Key_Z)))
        FInitialSearch = QChar(static_cast<char16_t>(key));
    // Any recognised key starts the search. Other keys reset the start key to Enter and go to the
    // base class.
    if (!FInitialSearch.isNull()) {
        event->accept();
        Click();
        return;
    }
    FInitialSearch = EnterKey;
    TQuorGlassButton::keyPressEvent(event);
}

void TQuorDBLookup::mouseReleaseEvent(QMouseEvent *event) {
    TQuorGlassButton::mouseReleaseEvent(event);
    // The linked record opens only under the colour-pick lock and the show-text option. The code
    // must be positive, and the button must have either a lookup source or a field whose name
    // contains CODOBIECT.
    if (ProgramSwitches().ColorPickLock && event->button() == Qt::RightButton && (FLookupShowOptions & lsoShowText) &&
        FKeyValue > 0 && (LookupSource() || DataField().toUpper().contains(QStringLiteral("CODOBIECT"))))
        OpenLinkedObject();
}

void TQuorDBLookup::OpenLinkedObject() {
    // A tag of 999 turns this feature off for the button.
    if (ComponentTag(this) == 999)
        return;
    IQuorLookupView *view = LookupConnection();
    bool open = true;
    TDataSet *fieldData = DataSource() ? DataSource()->DataSet() : nullptr;
    // An object code of a data module's record is opened by the objects' module only.
    if (fieldData && OwningModule(fieldData)) {
        if (DataField().toUpper().contains(QStringLiteral("CODOBIECT"))) {
            if (ObjectsModule())
                ObjectsModule()->ShowRecord(FKeyValue, QStringLiteral("CodObiect"));
            return;
        }
        // When the view owns the field's dataset, the record opens only if the view is module
        // browsing.
        if (view && view->OwnsDataSet(fieldData))
            open = view->ModuleBrowsing();
    }
    if (open && view)
        view->ShowRecord(FKeyValue, LookupField());
}

// ---------------------------------------------------------------- look

void TQuorDBLookup::Loaded() {
    // The base Loaded runs with loading_ set. Then the code is read once, and the lookup field and
    // display are set again so they are upper-cased and the text refreshes.
    loading_ = true;
    TQuorGlassButton::Loaded();
    loading_ = false;
    if (FFieldLink->Field())
        FKeyValue = FieldCode(FFieldLink->Field());
    SetLookupField(LookupField());
    SetLookupDisplay(FLookupDisplay);
    ApplyParentColor();
}

void TQuorDBLookup::ApplyParentColor() {
    QWidget *parent = parentWidget();
    // A parent counts as a panel or form if it is a TForm or has a "Color" property. The
    // background then takes its colour; otherwise the button's own colour is used.
    const bool panelOrForm =
        parent && (qobject_cast<TForm *>(parent) || parent->property("Color").isValid());
    BackColor = panelOrForm ? ControlColor(parent) : Color();
    ForcedColor = DarkenColor(BackColor, 20);
    FaceStatus = 0;
    update();
}

// The base class handles the event first and its result is returned. A parent colour change
// additionally recolours the button.
bool TQuorDBLookup::event(QEvent *event) {
    const bool handled = TQuorGlassButton::event(event);
    if (event->type() == ParentColorChangedEvent())
        ApplyParentColor();
    return handled;
}

// Only the rounded ends, each r pixels wide, are tested. With a 60×40 face, r is 20 and cy is 20,
// so point (0,0) gives 400+400 > 400 and lies outside. Points between the ends are always active.
bool TQuorDBLookup::InActiveArea(const QPoint &screen) const {
    const QPoint at = mapFromGlobal(screen);
    const int r = FLookupFace.width() / 3;
    const int cy = FLookupFace.height() / 2;
    const auto inside = [&](int cx) { return (at.x() - cx) * (at.x() - cx) + (at.y() - cy) * (at.y() - cy) <= r * r; };
    if (at.x() >= 0 && at.x() < r)
        return inside(r);
    if (at.x() > width() - r && at.x() < width())
        return inside(width() - r);
    return true;
}

void TQuorDBLookup::DrawItem(QPainter &canvas, const TOwnerDrawState &state) {
    const bool pressed = FMouseDown || state.Selected;
    ChangeBulina(pressed || Lighted() ? 1 : 0);
    TQuorGlassButton::DrawItem(canvas, state);

    const int W = width();
    const int H = height();
    const TQuorDBLookupShowOptions options = FLookupShowOptions;
    // The layout is unsplit only when the text is on the button and both caption and text are
    // shown; there the caption sits above the centre and the text below it.
    const bool split = !((options & lsoTextOnButton) && (options & lsoShowCaption) && (options & lsoShowText));
    int RE = W;
    int CH = H;
    QFont font = this->font();
    canvas.setFont(font);
    if (split) {
        // With the text on the right, RE bounds the caption area. For W=300 and
        // TextToRightWidth=120, RE is 180. A 170-pixel caption exceeds 162, so RE widens to 188.
        if (options & lsoTextRight) {
            if ((options & lsoShowCaption) && (options & lsoShowText)) {
                RE = W - FTextToRightWidth;
                QFont regular = font;
                regular.setBold(false);
                const int captionWidth = QFontMetrics(regular).horizontalAdvance(CaptionWithoutShortcut(Caption()));
                if (captionWidth > RE - 18)
                    RE = captionWidth + 18;
            }
        } else if (!(options & lsoTextOnButton)) {
            // With the text below the button, the caption is centred in the top H-16 pixels.
            CH = H - 16;
        }
    }
    // A pressed button shifts the caption, and the unsplit text, by one pixel.
    const QPoint shift = pressed ? QPoint(1, 1) : QPoint();
    // A disable colour of -1 means the colour is derived from the button's own colour.
    const TColor disabledColor = FDisableColor == -1 ? DarkenColor(Color(), 3) : FDisableColor;
    if (!Caption().isEmpty() && (options & lsoShowCaption)) {
        QRect box;
        if (!split)
            box = QRect(9, H / 2 - 16, W - 9, 14);
        else if (options & lsoTextOnButton)
            box = QRect(9, H / 2 - 7, RE - 9, 14);
        else
            box = QRect(9, CH / 2 - 7, RE - 9, 14);
        box.translate(shift);
        // Caption and text are capped at 255 characters.
        const QString caption = Caption().left(255);
        if (isEnabled()) {
            font.setBold(false);
            canvas.setFont(font);
            canvas.setPen(Qt::white);
            DrawAccelText(canvas, caption, box, DT_SINGLELINE, clWhite);
            // The text drawn below uses the bold font set here, but only when the button is
            // enabled.
            font.setBold(true);
            canvas.setFont(font);
        } else {
            DrawColorText(canvas, caption, box, DT_SINGLELINE, disabledColor);
        }
    }
    if (!FText.isEmpty() && (options & lsoShowText)) {
        QRect box;
        // The text goes in the right column, below the caption area, or centred, depending on the
        // split and the options.
        if (split && (options & lsoTextRight))
            box = QRect(RE, CH / 2 - 6, FTextToRightWidth - 5, 15);
        else if (split && (options & lsoShowCaption))
            box = QRect(9, CH + 4, W - 9, 14);
        else if (split)
            box = QRect(9, H / 2 - 6, RE - 9, 15);
        else
            box = QRect(9, H / 2 + 2, W - 9, 15).translated(shift);
        const QString text = FText.left(255);
        if (isEnabled()) {
            // A "#" separator put the values on lines of their own.
            const QStringList lines = text.split(QLatin1Char('\r'));
            // Each line gets the box's full height, so two lines in a 15-pixel box need 30 pixels.
            box.setHeight(box.height() * static_cast<int>(lines.size()));
            canvas.setPen(ToQColor(ControlFontColor(this)));
            canvas.drawText(box, Qt::AlignLeft | Qt::AlignTop, lines.join(QLatin1Char('\n')));
        } else {
            DrawColorText(canvas, text, box, DT_SINGLELINE, disabledColor);
        }
    }
}
