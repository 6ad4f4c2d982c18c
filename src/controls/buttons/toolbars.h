#pragma once
// Panels that carry framework buttons. TQuorToolbar hears the clicks of its buttons by kind;
// TQuorBtnToolbar also keeps one slot per button kind, so that its owner can enable, show or
// mark a button by kind and hand all its buttons to the form's button list.

#include "controls/buttons/button_catalogue.h"
#include "controls/forms/panel.h"  // TBevelCut
#include "core/colors.h"

#include <QFrame>
#include <QPointer>
#include <array>

class TQuorButtonList;

class TQuorToolbar : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
public:
    explicit TQuorToolbar(QWidget *parent = nullptr);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    // The outer bevel drawn at the bar's edge (none by default).
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut bevel);

    // A framework button on the bar was clicked; `kind` is the button's kind.
    virtual void ClickMe(int kind) {}

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TColor color_ = clBtnFace;
    TBevelCut bevelOuter_ = bvNone;
};

class TQuorBtnToolbar : public TQuorToolbar {
    Q_OBJECT
public:
    explicit TQuorBtnToolbar(QWidget *parent = nullptr);

    // The kind's slot: a TQuorNiceButton or TQuorButton (or a descendant) on the bar, or
    // nullptr. A slot never owns its button and empties itself when the button goes.
    QWidget *Button(int kind) const;
    // The buttons call it when their kind changes while they sit on the bar, or when they come
    // onto it or leave it. A kind outside the type does nothing.
    void SetChildAt(QWidget *button, int kind);

    // False (or nothing) for an empty slot.
    bool GetButtonEnabled(int kind) const;
    bool GetButtonVisible(int kind) const;
    bool GetButtonIsCancel(int kind) const;
    void SetButtonEnabled(int kind, bool value);
    void SetButtonVisible(int kind, bool value);
    void SetButtonIsCancel(int kind, bool value);

    // Every button in kind order, with its own enabled state.
    void ExportButtons(TQuorButtonList &Butoane) const;

private:
    std::array<QPointer<QWidget>, ButtonKindCount> FButtons;
};

// The button bar the widget sits on, or nullptr.
TQuorBtnToolbar *ButtonBarOf(const QWidget *button);

// The bar slot a framework button holds: entering takes the slot of its kind on the bar it
// sits on; leaving gives the slot back when it still holds this button.
class TButtonBarSlot {
public:
    void Enter(QWidget *button, int kind);
    void Leave(const QWidget *button, int kind);

private:
    QPointer<QWidget> bar_;
};

// Paints a bar and its buttons, labels and edits in a theme's colours; panels on it are
// painted the same way. FontColor -1 is the bar's own font colour; SelFontColor -1 and
// Bulina below 0 leave the buttons' values.
void ColorButtonBar(QWidget *Control, TColor BarColor, TColor ButtonColor, TColor FontColor, TColor SelFontColor,
                    int Bulina);
