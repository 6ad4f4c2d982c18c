#pragma once
// Column titles of the framework's data grid and the small control a title can carry: a
// button or a check box inside the title cell. The settings (TQuorDBColumnTitleCtrlProps)
// live with the title and are stored with the column; the live control is made on demand by
// a manager (TQuorDBColumnTitleCtrl) the first time the title is drawn with active settings.
// A click on the control raises the column's OnTitleButtonClick.

#include "controls/buttons/button_catalogue.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/edits/choice_controls.h"
#include "platform/widgets/align_layout.h"
#include "platform/widgets/canvas.h"
#include "platform/widgets/db_grid.h"

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <memory>

class TQuorDBColumn;
class TQuorDBColumnTitle;
class TQuorDBColumnTitleCtrl;
class TQuorDBCustomGrid;

enum TQuorDBColumnTitleCtrlType { ctctButton, ctctCheckbox };

// The settings of a title control. Every setter stores a changed value and, when the owner
// is a title, refreshes that title's control; an unchanged value does nothing.
class TQuorDBColumnTitleCtrlProps {
public:
    explicit TQuorDBColumnTitleCtrlProps(TQuorDBColumnTitle *title) : title_(title) {}
    explicit TQuorDBColumnTitleCtrlProps(TQuorDBColumnTitleCtrl *manager) : manager_(manager) {}
    TQuorDBColumnTitleCtrlProps(const TQuorDBColumnTitleCtrlProps &) = delete;
    TQuorDBColumnTitleCtrlProps &operator=(const TQuorDBColumnTitleCtrlProps &) = delete;

    // Copies through the setters, in the order the control expects them.
    void Assign(const TQuorDBColumnTitleCtrlProps &source);

    bool Active() const { return active_; }
    void SetActive(bool value);
    TAlign Align() const { return align_; }
    void SetAlign(TAlign value);
    int Left() const { return left_; }
    void SetLeft(int value);
    int Top() const { return top_; }
    void SetTop(int value);
    int Width() const { return width_; }
    void SetWidth(int value);
    int Height() const { return height_; }
    void SetHeight(int value);
    const QString &Caption() const { return caption_; }
    void SetCaption(const QString &value);
    const QImage &Glyph() const { return glyph_; }
    void SetGlyph(const QImage &value);
    TQuorButtonKind Kind() const { return kind_; }
    void SetKind(TQuorButtonKind value);
    TButtonLayout ButtonLayout() const { return buttonLayout_; }
    void SetButtonLayout(TButtonLayout value);
    const QFont &Font() const { return font_; }
    void SetFont(const QFont &value);
    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    TLeftRight Alignment() const { return alignment_; }
    void SetAlignment(TLeftRight value);
    TQuorDBColumnTitleCtrlType CtrlType() const { return ctrlType_; }
    void SetCtrlType(TQuorDBColumnTitleCtrlType value);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool value);
    const QString &Hint() const { return hint_; }
    void SetHint(const QString &value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);

    TQuorDBColumnTitle *TitleParent() const { return title_; }
    TQuorDBColumnTitleCtrl *ManagerParent() const { return manager_; }

private:
    void Changed();

    TQuorDBColumnTitle *title_ = nullptr;
    TQuorDBColumnTitleCtrl *manager_ = nullptr;
    bool active_ = false;
    TAlign align_ = alNone;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    QString caption_;
    QImage glyph_;
    TQuorButtonKind kind_ = mkCustom;
    TButtonLayout buttonLayout_ = blGlyphLeft;
    QFont font_;
    bool checked_ = false;
    TLeftRight alignment_ = taLeftJustify;
    TQuorDBColumnTitleCtrlType ctrlType_ = ctctButton;
    bool showHint_ = false;
    QString hint_;
    bool enabled_ = false;
};

// The selector column's title button, which switches the column groups: active, on the
// right, 14 by 10, its caption empty (bold, right-aligned), showing its hint.
void MakeSelectorTitleButton(TQuorDBColumnTitleCtrlProps &button);

class TQuorDBColumnTitle : public TColumnTitle {
public:
    // Title font 11 pixels high; the settings start inactive, 10 by 10, on the right.
    explicit TQuorDBColumnTitle(TColumn *column);
    ~TQuorDBColumnTitle() override;

    TQuorDBColumn *QuorColumn() const;
    // The caption of the title row: an assigned caption; else the field's display name, or
    // the column's OriginalFieldName when that is the same name in another case; else the
    // column's field name.
    QString PatchCaption() const;

    TQuorDBColumnTitleCtrlProps &ButtonProps() { return *props_; }
    const TQuorDBColumnTitleCtrlProps &ButtonProps() const { return *props_; }
    void SetButtonProps(const TQuorDBColumnTitleCtrlProps &value);
    // The manager, made when needed (nullptr while the column has no grid).
    TQuorDBColumnTitleCtrl *Ctrl();
    // The manager when one exists, without making it.
    TQuorDBColumnTitleCtrl *ExistingCtrl() const { return ctrl_.data(); }
    // After a change of the settings: makes or updates the live control.
    void RefreshCtrl();

private:
    std::unique_ptr<TQuorDBColumnTitleCtrlProps> props_;
    QPointer<TQuorDBColumnTitleCtrl> ctrl_;
};

// Makes and places the live control of one title.
class TQuorDBColumnTitleCtrl : public QObject {
    Q_OBJECT
public:
    TQuorDBColumnTitleCtrl(QObject *owner, TQuorDBColumnTitleCtrlType ctrlType, TQuorDBColumn *column,
                           TQuorDBCustomGrid *grid);
    ~TQuorDBColumnTitleCtrl() override;

    TQuorDBColumn *ParentColumn() const { return column_; }
    const TRect &ParentRect() const { return parentRect_; }
    TQuorDBColumnTitleCtrlProps &CtrlProps() { return *props_; }
    // Copies the settings and refreshes the control.
    void SetCtrlProps(const TQuorDBColumnTitleCtrlProps &value);
    // The column is visible (or there is none), its title cell is in view and the settings
    // are active.
    bool Visible() const;
    void SetVisible(bool value) { visible_ = value; }
    // The control's rectangle (left, top, right, bottom, the last two inside the control)
    // within ParentRect, as the settings' Align places it.
    TRect AlignRect() const;
    bool IsUpdating = false;
    bool ShowHint = false;
    QString Hint;

    // The title cell was drawn at `DestRect` (viewport coordinates): the control follows.
    void Draw(const TRect &DestRect);
    // The title cell left the view (the grid scrolled it away): the control hides until the
    // cell is drawn or placed again.
    void LeaveView();
    // The live button or check box (nullptr while none).
    QAbstractButton *Control() const { return control_.data(); }
    void ControlClicked();
    // The settings' type changed: the control is made again.
    void MakeControl();
    void RefreshControl();

private:
    void RefreshButton();
    void RefreshCheckbox();
    // Bounds, Enabled, caption and font, shared by both kinds.
    void PlaceAndLabel(QAbstractButton *control, bool setBounds);

    TQuorDBColumnTitleCtrlType ctrlType_;
    QPointer<QAbstractButton> control_;
    QPointer<TQuorDBCustomGrid> grid_;
    TQuorDBColumn *column_;
    TRect parentRect_;
    std::unique_ptr<TQuorDBColumnTitleCtrlProps> props_;
    bool visible_ = false;
    bool inView_ = false;  // placed over a title cell the grid shows
};

class TQuorDBColumnTitleButton : public TQuorGlassButton {
    Q_OBJECT
public:
    // Font 11 pixels high, face 1.
    explicit TQuorDBColumnTitleButton(QWidget *parent, TQuorDBColumnTitleCtrl *manager);
    TQuorDBColumnTitleCtrl *Manager() const { return manager_; }
    // The whole click (recorder line, trace, handler) is ignored while the grid's data set
    // has its controls disabled.
    void Click() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TQuorDBColumnTitleCtrl *manager_;
};

class TQuorDBColumnTitleCheckbox : public TQuorActiveCheckBox {
    Q_OBJECT
public:
    TQuorDBColumnTitleCheckbox(QWidget *parent, TQuorDBColumnTitleCtrl *manager);
    // The new state also goes into the title's settings, so that they follow the box.
    void Toggle() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TQuorDBColumnTitleCtrl *manager_;
};
