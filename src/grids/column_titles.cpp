/*
 * Keeps the settings of a small button or check box that sits inside a grid column's title cell,
 * and drives the live widget from them. A title owns one settings object. Its manager is made on
 * demand with the grid as QObject owner; it owns a second copy, builds the widget on the grid's
 * viewport and places it inside the rectangle the title cell was drawn at. Changes to the title's
 * settings reach the widget through RefreshCtrl, which copies them into the manager and refreshes
 * it. A checked state changed on the widget is written back into the title's settings, and clicks
 * go to the column's OnTitleButtonClick.
 */
#include "grids/column_titles.h"

#include "controls/forms/control_helpers.h"
#include "controls/themes/image_source.h"
#include "core/colors.h"
#include "grids/db_column.h"
#include "grids/db_grid.h"

#include <QPaintEvent>

// ---------------------------------------------------------------- settings

void TQuorDBColumnTitleCtrlProps::Changed() {
    // Only settings owned by a title refresh anything. The manager's copy has no title, so its
    // setters just store, and the manager refreshes the widget itself.
    if (title_)
        title_->RefreshCtrl();
}

// Each generated setter returns on an equal value, so assigning the same settings twice causes no
// refresh.
#define QRX_PROP_SETTER(Name, member, Type)                                                                            \
    void TQuorDBColumnTitleCtrlProps::Set##Name(Type value) {                                                          \
        if (member == value)                                                                                           \
            return;                                                                                                    \
        member = value;                                                                                                \
        Changed();                                                                                                     \
    }

QRX_PROP_SETTER(Active, active_, bool)
QRX_PROP_SETTER(Align, align_, TAlign)
QRX_PROP_SETTER(Left, left_, int)
QRX_PROP_SETTER(Top, top_, int)
QRX_PROP_SETTER(Width, width_, int)
QRX_PROP_SETTER(Height, height_, int)
QRX_PROP_SETTER(Caption, caption_, const QString &)
QRX_PROP_SETTER(Kind, kind_, TQuorButtonKind)
QRX_PROP_SETTER(ButtonLayout, buttonLayout_, TButtonLayout)
QRX_PROP_SETTER(Font, font_, const QFont &)
QRX_PROP_SETTER(Alignment, alignment_, TLeftRight)
QRX_PROP_SETTER(ShowHint, showHint_, bool)
QRX_PROP_SETTER(Hint, hint_, const QString &)
QRX_PROP_SETTER(Enabled, enabled_, bool)
#undef QRX_PROP_SETTER

void TQuorDBColumnTitleCtrlProps::SetGlyph(const QImage &value) {
    if (glyph_ == value)
        return;
    glyph_ = value;
    Changed();
}

void TQuorDBColumnTitleCtrlProps::SetChecked(bool value) {
    if (checked_ == value)
        return;
    checked_ = value;
    // The manager's copy follows its check box; the title's settings take the state too
    // (without a refresh), so that what is stored with the column is what the box shows.
    if (manager_ && manager_->ParentColumn())
        manager_->ParentColumn()->QuorTitle()->ButtonProps().checked_ = value;
    Changed();
}

void TQuorDBColumnTitleCtrlProps::SetCtrlType(TQuorDBColumnTitleCtrlType value) {
    if (ctrlType_ == value)
        return;
    // The type is stored before MakeControl because MakeControl reads it back from the manager's
    // settings; in the other order the widget would be rebuilt with the old type.
    ctrlType_ = value;
    if (manager_)
        manager_->MakeControl();
    Changed();
}

// Every field goes through its setter. A title-owned target therefore refreshes its control once
// per changed field. A manager-owned target rebuilds its widget when the type differs and passes a
// different checked state on to the title's settings.
void TQuorDBColumnTitleCtrlProps::Assign(const TQuorDBColumnTitleCtrlProps &source) {
    SetLeft(source.left_);
    SetTop(source.top_);
    SetWidth(source.width_);
    SetHeight(source.height_);
    SetAlign(source.align_);
    SetCaption(source.caption_);
    SetGlyph(source.glyph_);
    SetKind(source.kind_);
    SetButtonLayout(source.buttonLayout_);
    SetFont(source.font_);
    SetCtrlType(source.ctrlType_);
    SetChecked(source.checked_);
    SetAlignment(source.alignment_);
    SetActive(source.active_);
    SetShowHint(source.showHint_);
    SetHint(source.hint_);
    SetEnabled(source.enabled_);
}

// Used for both a title's settings and a manager's copy; fields not set here keep their declared
// defaults, for example an empty caption and button kind mkCustom.
static void SetTitleDefaults(TQuorDBColumnTitleCtrlProps &props) {
    props.SetActive(false);
    props.SetLeft(0);
    props.SetTop(0);
    props.SetWidth(10);
    props.SetHeight(10);
    props.SetAlign(alRight);
    props.SetEnabled(true);
}

void MakeSelectorTitleButton(TQuorDBColumnTitleCtrlProps &button) {
    button.SetCtrlType(ctctButton);
    button.SetAlign(alRight);
    // The font is taken from the current settings and only its weight is changed, so family and
    // size stay as they were.
    QFont font = button.Font();
    font.setBold(true);
    button.SetFont(font);
    button.SetAlignment(taRightJustify);
    button.SetCaption(QString());
    button.SetLeft(0);
    button.SetTop(0);
    button.SetWidth(14);
    button.SetHeight(10);
    button.SetShowHint(true);
    button.SetActive(true);
}

// ---------------------------------------------------------------- the title

TQuorDBColumnTitle::TQuorDBColumnTitle(TColumn *column)
    : TColumnTitle(column), props_(std::make_unique<TQuorDBColumnTitleCtrlProps>(this)) {
    // The settings are inactive (active_ starts false), so the refresh each setter triggers
    // returns at once in RefreshCtrl and no manager is made during construction.
    SetTitleDefaults(*props_);
}

TQuorDBColumnTitle::~TQuorDBColumnTitle() {
    // The manager is owned by the grid; if the grid has already destroyed it, the QPointer is null
    // and the delete does nothing.
    delete ctrl_.data();
    props_.reset();
}

// Assumes the column is a TQuorDBColumn, which is what TMyDBGridColumns::CreateColumn makes.
TQuorDBColumn *TQuorDBColumnTitle::QuorColumn() const { return static_cast<TQuorDBColumn *>(Column()); }

QString TQuorDBColumnTitle::PatchCaption() const {
    const TQuorDBColumn *column = QuorColumn();
    const TField *field = column->Field();
    // The designed name is the field's display name when the column is bound to a field, else its
    // FieldName.
    const QString designed = field ? field->DisplayName() : column->FieldName();
    const QString caption = Caption();
    // A caption equal to the designed name counts as not assigned.
    if (caption != designed)
        return caption;  // assigned to the title
    // Example: display name "TOTAL" and OriginalFieldName "Total" match when case is ignored, so
    // "Total" is shown. With no field bound, the designed name is returned unchanged.
    if (field && !column->OriginalFieldName.isEmpty() &&
        designed.compare(column->OriginalFieldName, Qt::CaseInsensitive) == 0)
        return column->OriginalFieldName;
    return designed;
}

void TQuorDBColumnTitle::SetButtonProps(const TQuorDBColumnTitleCtrlProps &value) {
    // Assign already refreshes once per changed field here; the RefreshCtrl after it also runs
    // when nothing changed.
    props_->Assign(value);
    RefreshCtrl();
}

// Each call, not only the first, pushes the title's settings, the column's visibility and the
// computed enabled state into the manager and refreshes the widget.
TQuorDBColumnTitleCtrl *TQuorDBColumnTitle::Ctrl() {
    TQuorDBColumn *column = QuorColumn();
    TQuorDBCustomGrid *grid = column->QuorGrid();
    if (!ctrl_) {
        if (!grid)
            return nullptr;
        // The grid is the QObject owner, so the manager is destroyed with the grid; ctrl_ then
        // becomes null and a later call makes a new one.
        ctrl_ = new TQuorDBColumnTitleCtrl(grid, props_->CtrlType(), column, grid);
    }
    ctrl_->SetCtrlProps(*props_);
    // RefreshControl replaces visible_ with the settings' Active whenever it refreshes the widget;
    // the column's own visibility is tested again in Visible().
    ctrl_->SetVisible(column->Visible());
    const bool readOnly = column->ReadOnly() || (grid && grid->ReadOnly());
    // This overrides the enabled flag just copied. The control is enabled on a selector column,
    // when ButtonNotReadOnly is set, or when neither the column nor the grid is read-only. The
    // manager's setter does not refresh, so the RefreshControl below applies it.
    ctrl_->CtrlProps().SetEnabled(column->IsSelector() || column->ButtonNotReadOnly || !readOnly);
    ctrl_->RefreshControl();
    return ctrl_;
}

void TQuorDBColumnTitle::RefreshCtrl() {
    // An inactive title with no manager never makes one. Once a manager exists, every change still
    // reaches it; for instance, clearing Active hides the widget.
    if (!props_ || (!props_->Active() && !ctrl_))
        return;
    Ctrl();
}

// ---------------------------------------------------------------- the manager

TQuorDBColumnTitleCtrl::TQuorDBColumnTitleCtrl(QObject *owner, TQuorDBColumnTitleCtrlType ctrlType,
                                               TQuorDBColumn *column, TQuorDBCustomGrid *grid)
    : QObject(owner), ctrlType_(ctrlType), grid_(grid), column_(column),
      props_(std::make_unique<TQuorDBColumnTitleCtrlProps>(this)) {
    // Object names combine the grid's object name (empty without a grid) and the column's field
    // name.
    const QString gridName = grid ? grid->objectName() : QString();
    setObjectName(QStringLiteral("Ctrl_") + gridName + QLatin1Char('_') + column->FieldName());
    // MakeControl reads the type from the manager's settings, which still hold the default button
    // type here; the ctrlType argument is only stored. A check box replaces the button when Ctrl
    // copies the title's settings in and SetCtrlType sees a different type.
    MakeControl();
    SetTitleDefaults(*props_);
}

// The widget's parent is the viewport, which may have destroyed it first; the QPointer is then
// null.
TQuorDBColumnTitleCtrl::~TQuorDBColumnTitleCtrl() { delete control_.data(); }

void TQuorDBColumnTitleCtrl::MakeControl() {
    // The old widget is deleted before the new one is made, so the manager holds at most one
    // widget.
    delete control_.data();
    control_ = nullptr;
    QWidget *parent = grid_ ? grid_->viewport() : nullptr;
    QAbstractButton *control = nullptr;
    if (props_->CtrlType() == ctctCheckbox)
        control = new TQuorDBColumnTitleCheckbox(parent, this);
    else
        control = new TQuorDBColumnTitleButton(parent, this);
    const QString gridName = grid_ ? grid_->objectName() : QString();
    control->setObjectName(QStringLiteral("B_") + gridName + QLatin1Char('_') + column_->FieldName());
    control->setFocusPolicy(Qt::NoFocus);
    // The new widget starts hidden with an empty rectangle. It can only become visible through
    // RefreshControl once Draw has marked the cell as in view.
    control->hide();
    control->setGeometry(0, 0, 0, 0);
    control_ = control;
}

void TQuorDBColumnTitleCtrl::ControlClicked() {
    // The widget itself is passed to the handler; nothing happens when the column has no handler.
    if (column_ && column_->OnTitleButtonClick)
        column_->OnTitleButtonClick(control_.data());
}

// All three conditions must hold. visible_ mirrors the settings' Active after a refresh; inView_
// is set by Draw and cleared by LeaveView.
bool TQuorDBColumnTitleCtrl::Visible() const { return (!column_ || column_->Visible()) && visible_ && inView_; }

void TQuorDBColumnTitleCtrl::SetCtrlProps(const TQuorDBColumnTitleCtrlProps &value) {
    props_->Assign(value);
    RefreshControl();
}

// Stores the rectangle that AlignRect measures from and marks the cell as in view before
// refreshing.
void TQuorDBColumnTitleCtrl::Draw(const TRect &DestRect) {
    parentRect_ = DestRect;
    inView_ = true;
    RefreshControl();
}

void TQuorDBColumnTitleCtrl::LeaveView() {
    inView_ = false;
    // Hides the widget directly instead of refreshing, so the settings and bounds stay as they
    // were until the next Draw.
    if (control_ && control_->isVisible())
        control_->hide();
}

// Right and bottom are inclusive, since PlaceAndLabel sizes the widget as right minus left plus
// one. Example: cell (100,0)-(179,19) with alRight and width 14 gives (166,0)-(179,19), a 14 by 20
// widget, and alTop with height 10 gives rows 0 to 9. alLeft and alNone run from left to left plus
// Width, so they come out Width plus one pixels wide.
TRect TQuorDBColumnTitleCtrl::AlignRect() const {
    const int L = parentRect_.Left, T = parentRect_.Top, R = parentRect_.Right, B = parentRect_.Bottom;
    const TQuorDBColumnTitleCtrlProps &p = *props_;
    switch (p.Align()) {
    case alTop: return TRect(L + p.Left(), T, R, T + p.Height() - 1);
    case alBottom: return TRect(L + p.Left(), B - p.Height() + 1, R, B);
    case alLeft: return TRect(L, T, L + p.Width(), B);
    case alRight: return TRect(R - p.Width() + 1, T, R, B);
    // Fills the cell, but no wider than the column and no taller than the grid's first row height.
    // It leaves 8 pixels free on the right when Observatii is not empty.
    case alClient: {
        const int w = qMin(R - L, column_ ? column_->Width() : R - L);
        const int h = grid_ ? qMin(B - T, grid_->RowHeights(0)) : B - T;
        const bool notes = column_ && !column_->Observatii().isEmpty();
        return TRect(L, T, L + w - (notes ? 8 : 0), T + h);
    }
    case alNone:
    default: return TRect(L + p.Left(), T + p.Top(), L + p.Left() + p.Width(), T + p.Top() + p.Height());
    }
}

// The hint is shown when either the manager's ShowHint or the settings' ShowHint is set; otherwise
// the tooltip is cleared.
void TQuorDBColumnTitleCtrl::PlaceAndLabel(QAbstractButton *control, bool setBounds) {
    // "#" breaks the hint's line.
    control->setToolTip(ShowHint || props_->ShowHint() ? QString(props_->Hint()).replace(u'#', u'\n') : QString());
    const TRect r = AlignRect();
    control->setEnabled(props_->Enabled());
    // Without setBounds the widget keeps its previous geometry, which for a freshly made widget is
    // the empty rectangle MakeControl gave it.
    if (setBounds)
        control->setGeometry(r.Left, r.Top, r.Right - r.Left + 1, r.Bottom - r.Top + 1);
    QString caption = props_->Caption();
    QFont font = props_->Font();
    // A client-aligned control with no caption of its own shows the title row's caption, in the
    // title's font.
    if (caption.isEmpty() && column_ && props_->Align() == alClient) {
        caption = column_->QuorTitle()->PatchCaption();
        font = column_->Title()->Font().Font;
    }
    // A TQuorNiceButton takes the caption through SetCaption, other widgets through setText; in
    // both cases only a different value is written.
    if (auto *button = qobject_cast<TQuorNiceButton *>(control)) {
        if (button->Caption() != caption)
            button->SetCaption(caption);
    } else if (control->text() != caption) {
        control->setText(caption);
    }
    if (control->font() != font)
        control->setFont(font);
}

void TQuorDBColumnTitleCtrl::RefreshButton() {
    auto *button = qobject_cast<TQuorDBColumnTitleButton *>(control_.data());
    if (!button)
        return;
    // The button's colour follows the title's colour on each refresh.
    if (column_ && button->Color() != FromQColor(column_->Title()->Color()))
        button->SetColor(FromQColor(column_->Title()->Color()));
    const bool loading = grid_ && grid_->Loading();
    PlaceAndLabel(button, props_->Active() && !loading);
    // A selector column's button shows the image source's glSelector glyph, when one is available,
    // instead of the settings' glyph, and gets tag 0. Other buttons get tag -9990 for the custom
    // kind on an autocomplete column, -9999 for other custom buttons, and -9900 for any other
    // kind.
    if (column_ && column_->IsSelector()) {
        const TQuorImageSource *source = ImageSource();
        const QImage *glyph = source && source->GlifeImg() ? source->GlifeImg()->GlifeGetImage(glSelector) : nullptr;
        if (glyph && button->Glyph_Pict() != *glyph)
            button->SetGlyph_Pict(*glyph);
        SetComponentTag(button, 0);
        button->SetCentered(true);
        button->SetGlyph_UseColor(true);
        button->SetGlyph_MaskColor(ColorFromName(QStringLiteral("clOther")));
    } else {
        if (button->Glyph() != props_->Glyph())
            button->SetGlyph(props_->Glyph());
        // The kind tested is the button's current one, read before the settings' kind is copied in
        // below.
        if (button->Kind() == mkCustom)
            SetComponentTag(button, column_ && column_->IsAutoComplete() ? -9990 : -9999);
        else
            SetComponentTag(button, -9900);
    }
    if (button->Kind() != props_->Kind())
        button->SetKind(props_->Kind());
    if (button->ButtonLayout() != props_->ButtonLayout())
        button->SetButtonLayout(props_->ButtonLayout());
}

void TQuorDBColumnTitleCtrl::RefreshCheckbox() {
    auto *box = qobject_cast<TQuorDBColumnTitleCheckbox *>(control_.data());
    if (!box)
        return;
    const bool loading = grid_ && grid_->Loading();
    // Unlike the button, the check box is placed even when the settings are inactive; it stays
    // hidden then, because visible_ follows Active.
    PlaceAndLabel(box, !loading);
    // The flag is raised only around the programmatic SetChecked and lowered right after it.
    box->FDoNotGenerateOnClick = true;
    box->SetChecked(props_->Checked());
    box->FDoNotGenerateOnClick = false;
    box->SetAlignment(props_->Alignment());
    if (column_ && box->Color() != FromQColor(column_->Title()->Color()))
        box->SetColor(FromQColor(column_->Title()->Color()));
}

void TQuorDBColumnTitleCtrl::RefreshControl() {
    // While the grid is loading, the widget keeps its current state and the manager's settings are
    // not applied.
    if (!control_ || (grid_ && grid_->Loading()))
        return;
    // IsUpdating lets the check box's clicked handler ignore signals raised while the widget is
    // being updated.
    IsUpdating = true;
    // Active decides visible_ here, overriding whatever SetVisible stored.
    visible_ = props_->Active();
    if (props_->CtrlType() == ctctCheckbox)
        RefreshCheckbox();
    else
        RefreshButton();
    // Visibility is set last, after the bounds and labels.
    control_->setVisible(Visible());
    IsUpdating = false;
}

// ---------------------------------------------------------------- the controls

TQuorDBColumnTitleButton::TQuorDBColumnTitleButton(QWidget *parent, TQuorDBColumnTitleCtrl *manager)
    : TQuorGlassButton(parent), manager_(manager) {
    QFont f = font();
    // An 11-pixel font, the same pixel size TQuorDBColumn's constructor gives the column font.
    f.setPixelSize(11);
    setFont(f);
    SetTipBulina(1);
    // OnClick is forwarded to the manager; without a manager the click is dropped.
    connect(this, &TButtonControl::OnClick, this, [this] {
        if (manager_)
            manager_->ControlClicked();
    });
}

void TQuorDBColumnTitleButton::Click() {
    TQuorDBColumn *column = manager_ ? manager_->ParentColumn() : nullptr;
    TQuorDBCustomGrid *grid = column ? column->QuorGrid() : nullptr;
    // The chain manager, column, grid, data source and data set is checked link by link; any
    // missing link lets the click through.
    if (grid && grid->DataSource() && grid->DataSource()->DataSet() && grid->DataSource()->DataSet()->ControlsDisabled())
        return;
    TQuorGlassButton::Click();
}

void TQuorDBColumnTitleButton::paintEvent(QPaintEvent *event) {
    // Painting is where the widget catches up with the manager's visibility, which can change
    // without a refresh, for example when the column is hidden or the cell leaves the view. A
    // widget that must be hidden is hidden and not painted.
    if (manager_ && isVisible() != manager_->Visible()) {
        setVisible(manager_->Visible());
        if (!manager_->Visible())
            return;
    }
    TQuorGlassButton::paintEvent(event);
}

TQuorDBColumnTitleCheckbox::TQuorDBColumnTitleCheckbox(QWidget *parent, TQuorDBColumnTitleCtrl *manager)
    : TQuorActiveCheckBox(parent), manager_(manager) {
    // Clicks raised while the manager is refreshing (IsUpdating) do not reach the column's
    // handler.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (manager_ && !manager_->IsUpdating)
            manager_->ControlClicked();
    });
}

// The state is compared before and after, so only an actual change is passed on.
void TQuorDBColumnTitleCheckbox::Toggle() {
    const bool before = Checked();
    TQuorActiveCheckBox::Toggle();
    // Goes through the manager's settings, whose SetChecked also writes the state into the title's
    // settings.
    if (manager_ && Checked() != before)
        manager_->CtrlProps().SetChecked(Checked());
}

// Catches up with the manager's visibility in the same way as the title button's paintEvent.
void TQuorDBColumnTitleCheckbox::paintEvent(QPaintEvent *event) {
    if (manager_ && isVisible() != manager_->Visible()) {
        setVisible(manager_->Visible());
        if (!manager_->Visible())
            return;
    }
    TQuorActiveCheckBox::paintEvent(event);
}
