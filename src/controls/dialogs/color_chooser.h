#pragma once
// The colour chooser: a grid of 240 shades (12 rows of 20) kept in "Colors.dat" beside the
// program, the exact value shown and editable as a decimal number and as RGB hexadecimal, the
// colour dialog for any other colour, the screen colour picker and clipboard copy and paste.
// SelectColor opens it from the title bar's palette and the message form; ChooseColor from
// the controls' right-click recolouring, and answers the colour unchanged while the
// colour-pick lock is set.
//
// Black is held as 1 in the chooser: a 0 read or given becomes 1, and a chosen 1 is answered
// as 0.

#include "controls/forms/kept_form.h"
#include "controls/forms/titled_form.h"
#include "core/colors.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>

class QMenu;
class TFDMemTable;
class TPanel;
class TQuorActiveEdit;
class TQuorGlassButton;

inline constexpr int ShadeColumns = 20;
inline constexpr int ShadeRows = 12;
using TShadeTable = std::array<TColor, ShadeColumns * ShadeRows>;
// The default shades, row r and column c at r x 20 + c; dark to light down the rows.
const TShadeTable &DefaultShades();

// The painted grid of shades over the shade table: one cell per colour, no titles, the
// current cell framed. Clicks, arrows and double clicks move or act on the current cell.
class TShadeGrid : public QWidget {
    Q_OBJECT
public:
    explicit TShadeGrid(QWidget *parent = nullptr);
    // The table's rows in their current order; columns "C1" to "C20". Not owned.
    void SetTable(TFDMemTable *table);
    int Col() const { return col_; }
    // Moves to the cell (row 1-based as the table's RecNo); out-of-range values are clipped.
    void SetCell(int recNo, int col);
    QRect CellRect(int recNo, int col) const;

signals:
    // The current cell moved or was clicked.
    void CellSelected();
    // The grid took the focus.
    void Entered();
    void CellDoubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    bool CellAt(const QPoint &point, int &recNo, int &col) const;

    TFDMemTable *table_ = nullptr;
    int col_ = 0;
};

// An edit form of the kept kind: its size and colour are stored under "ESelColor_990".
class TESelColor : public TQuorKeptForm {
    Q_OBJECT
public:
    explicit TESelColor(QWidget *owner = nullptr);
    ~TESelColor() override;

    TColor Culoare = 0;  // the colour in and out
    QString Titlu;       // put before the caption

    TFDMemTable *Shades() const { return CDCulori.get(); }
    // The shade under the current cell (row current, column Col()); 0 without one.
    TColor CellColor() const;
    // The window's colour, BColor's glyph colour and the title bar follow V.
    void SetCurrentColor(TColor V);
    TColor CurrentColor() const { return Color(); }

    // Commands.
    void EditCell();      // "Culoare" and a double click on a cell
    void CopyCell();
    void PasteCells();
    void UndoCell();
    void ResetPalette();
    void UndoReset();
    void BEditClick();
    void BPickClick();
    void BColorClick();
    void SaveDefaultColors();  // double click on PButt: "DefaultColors.dat"
    // Typing in Hex: the current cell takes the text read as hexadecimal.
    void HexChanged(const QString &text);
    // The decimal edit confirmed: the current cell takes its value.
    void DecimalChanged();

    QPointer<TPanel> PGrile;
    QPointer<TPanel> PButt;
    QPointer<TQuorGlassButton> BEdit;
    QPointer<TPanel> Panel1;
    QPointer<TQuorActiveEdit> eCuloare;
    QPointer<TQuorActiveEdit> Hex;
    QPointer<TQuorGlassButton> BPick;
    QPointer<TQuorGlassButton> BColor;
    QPointer<TQuorGlassButton> BClose;
    QPointer<TShadeGrid> GCulori;
    QPointer<QMenu> Menu;

protected:
    void DoShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadShades();
    void FillDefaults();
    // Finds Culoare in the table, column by column from the first row.
    void LocateStartColor();
    // The current cell's value becomes the current colour when it differs.
    void FollowGrid();
    // Writes V into the current cell (edit, set, post).
    void SetCell(TColor V);
    void SetCellAt(int col, TColor V);
    TColor CellAt(int col) const;
    void SaveOnClose();

    std::unique_ptr<TFDMemTable> CDCulori;
    TColor LastCuloare = 0;
    int LastX = 0;
    bool SkipDataCh = false;
    bool saved_ = false;
    // The cell the window's colour was last taken from: entering the grid again on the same
    // cell keeps a colour given or chosen since.
    QPoint followed_{-1, -1};
};

// The chooser, modal, starting at Culoare: the chosen colour on OK, else Culoare.
TColor SelectColor(TColor Culoare, const QString &Titlu);
// SelectColor with no title unless the colour-pick lock is set; clears the lock afterwards.
TColor ChooseColor(TColor Culoare);
// The chooser open now, or nullptr.
TESelColor *SelColorForm();
// Puts the chooser behind the controls' colour hooks and sets the colour-pick lock, as the
// program does at start.
void InstallColorChooser();
