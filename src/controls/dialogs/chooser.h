#pragma once
// The chooser: a titled window with a sorted check list, a " Toate" box that ticks or clears
// every line, and OK and close buttons. The program holds at most one; a caller creates it,
// adds lines (each with five 64-bit codes), shows it next to a control or centred, reads back
// the ticked lines and frees it.

#include "controls/forms/titled_form.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

class QListWidget;
class TPanel;
class TQuorActiveCheckBox;
class TQuorGlassButton;

struct TChooseRec {
    qint64 Cod1 = 0;
    qint64 Cod2 = 0;
    qint64 Cod3 = 0;
    qint64 Cod4 = 0;
    qint64 Cod5 = 0;
};
using PChooseRec = TChooseRec *;

class TChooseFrm : public TQuorTitleForm {
    Q_OBJECT
public:
    explicit TChooseFrm(QWidget *owner = nullptr);
    ~TChooseFrm() override;

    // Adds a line in sorted place, ticks it when Chk and scrolls it to the top of the list.
    void NewLine(const QString &Den, bool Chk, qint64 Cod1, qint64 Cod2, qint64 Cod3, qint64 Cod4, qint64 Cod5);
    // Lines are indexed in the list's sorted order; an index out of range gives nullptr,
    // an empty text or false.
    int Count() const;
    PChooseRec Optiunea(int i) const;
    QString Denumirea(int i) const;
    bool Selectat(int i) const;

    bool CustomCheckbox() const { return FCustomCheckbox; }
    // While on, " Toate" no longer ticks or clears the lines; turning it off or on again
    // first puts the box's own caption back.
    void SetCustomCheckbox(bool value);
    // Frees the lines' codes and empties the list.
    void ClearLines();

    QPointer<TPanel> PClona;
    QPointer<QListWidget> Optiuni;
    QPointer<TPanel> Panel1;
    QPointer<TPanel> Panel2;
    QPointer<TQuorActiveCheckBox> xToate;
    QPointer<TQuorGlassButton> QuorTouchButton3;  // OK
    QPointer<TQuorGlassButton> QuorTouchButton2;  // close

private:
    void xToateAfterChange();

    bool FCustomCheckbox = false;
    QString XToateCaption;
    std::vector<std::unique_ptr<TChooseRec>> records_;
};

// The one chooser; nullptr when there is none.
TChooseFrm *ChooseFrm();
// Frees the chooser there is, then makes a new one; a non-empty caption replaces the window's.
TChooseFrm *CreateChooseFrm(const QString &caption);
// Without a chooser: false. Otherwise places it (nullptr: centred on the screen; a control:
// next to it), shows it modally and answers whether it closed with OK.
bool ShowChooseFrm(QWidget *control);
// As ShowChooseFrm, leaving the chooser where it is.
bool ShowChooseFrmInPlace();
void FreeChooseFrm();

// Where a window of `size` goes next to a control whose client origin is at `origin` on the
// screen: under it, else above, else shortened; left-aligned, else right edges aligned, else
// narrowed. The usable screen keeps 28 pixels (at 96 pixels per inch) at the bottom and 5 at
// the right.
QRect ChooserBoundsNextTo(const QPoint &origin, const QSize &control, const QSize &size, const QSize &screen, int ppi);
// Centred on the screen, halves rounded toward zero.
QPoint ChooserCentred(const QSize &size, const QSize &screen);
