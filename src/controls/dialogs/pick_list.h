#pragma once
// TQuorListDlg: the framework's pick list. A component that holds a list of items and, on
// Execute, opens a small modal list window right under a control (or at a screen point, or
// centred) in which the user chooses one item with the mouse, the keyboard, type-ahead (in a
// sorted list) or the on-screen keyboard; Execute answers the chosen index or -1.
// TQuorDBListDlg fills the same list from a data set: a code field and a display field.
//
// The window, TQuorListDialogFrm, is a titled form with a one-column list grid; the grid is
// also a target of the find-text dialog (F4, F5).

#include "controls/dialogs/find_text.h"
#include "controls/forms/titled_form.h"
#include "controls/themes/image_source.h"
#include "core/colors.h"
#include "platform/data/data_source.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TPanel;
class TQuorActiveCheckBox;
class TQuorListDialogFrm;
class TQuorNiceButton;

// One entry of the list.
class TQuorListDlgItem {
public:
    TQuorListDlgItem() = default;
    explicit TQuorListDlgItem(const QString &display, QObject *obj = nullptr) : Display(display), obj_(obj) {}
    virtual ~TQuorListDlgItem();
    TQuorListDlgItem(const TQuorListDlgItem &) = delete;
    TQuorListDlgItem &operator=(const TQuorListDlgItem &) = delete;

    QString Display;
    QString Hint;
    TColor BkColor = clWhite;
    TColor FntColor = clBlack;
    int FntStyle = 0;  // TFontStyleBit set
    TQuorGlifeKind GlifeKind = glPermis;
    // The item frees its object when destroyed or given another, while FreeObjOnDestroy is set.
    bool FreeObjOnDestroy = false;
    // Toggled by the Delete key while the list allows it.
    bool Deleted = false;

    QObject *Obj() const { return obj_; }
    void SetObj(QObject *obj);

private:
    QObject *obj_ = nullptr;
};

// An item filled from a data-set row: the row's code.
class TQuorDBListDlgItem : public TQuorListDlgItem {
public:
    using TQuorListDlgItem::TQuorListDlgItem;
    qint64 Cod = 0;
};

class TQuorListDlg : public QObject {
    Q_OBJECT
public:
    using TItemSelectEvent = std::function<void(QObject *Sender, int AItem)>;
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    // Caption "Alege" (mlAlege of MLCtrl32), sorted, width and height 192, five rows.
    explicit TQuorListDlg(QObject *owner = nullptr);
    ~TQuorListDlg() override;

    // Adds an item; answers its index in an unsorted list, -1 in a sorted one.
    int Add(const QString &display, QObject *obj = nullptr);
    // Takes the item: appended, or in a sorted list before the first item whose Display is
    // not less than its own (with case).
    void Add(TQuorListDlgItem *item);
    // The first item whose Display equals the text without regard to case.
    void Del(const QString &display);
    // -1: the last item. An emptied open list closes as cancelled while AutoCloseIfEmpty.
    void Del(int index);
    void Clear();
    // 1 when an item's Display equals the text without regard to case, else -1.
    int Contains(const QString &display) const;
    // nullptr outside the list; writing outside it does nothing.
    TQuorListDlgItem *Items(int index) const;
    void SetItems(int index, TQuorListDlgItem *item);
    int Count() const { return static_cast<int>(FItems.size()); }

    // Opens the list under the control (centred on the screen without one), `aWidth` and
    // `aDefaultRowHeight` when given (not 0) taking the place of Width and the row height.
    virtual int Execute(QWidget *AControl, int aWidth = 0, int aDefaultRowHeight = 0);
    // Opens the list with its top-left corner at the screen point.
    virtual int ExecutePoint(const QPoint &point);

    // The open window, nullptr otherwise.
    TQuorListDialogFrm *DlgForm() const { return FDlg; }

    bool Sorted() const { return FWantSort; }
    void SetSorted(bool value);
    bool UseGlife() const { return FUseGlife; }
    void SetUseGlife(bool value) { FUseGlife = value; }
    bool UseColors() const { return FUseColors; }
    void SetUseColors(bool value) { FUseColors = value; }
    // The properties below lay the open window out again when they change.
    int Left() const { return FLeft; }
    void SetLeft(int value);
    int Top() const { return FTop; }
    void SetTop(int value);
    // The window's least width.
    int Width() const { return FWidth; }
    void SetWidth(int value);
    int Height() const { return FHeight; }
    void SetHeight(int value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &value);
    // The item the list opens on and the one chosen last; -1 at creation.
    int SelectedIndex() const { return FSelectedIndex; }
    void SetSelectedIndex(int value);
    int VisibleItems() const { return FVisibleItems; }
    void SetVisibleItems(int value);
    const QFont &GridFont() const { return FGridFont; }
    void SetGridFont(const QFont &font) { FGridFont = font; }
    // Choosing does not close the window.
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool value) { FMultiSelect = value; }
    bool AutoRemoveOnSelect() const { return FAutoRemoveOnSelect; }
    void SetAutoRemoveOnSelect(bool value) { FAutoRemoveOnSelect = value; }
    bool AutoCloseIfEmpty() const { return FAutoCloseIfEmpty; }
    void SetAutoCloseIfEmpty(bool value) { FAutoCloseIfEmpty = value; }

    TItemSelectEvent OnItemSelect;
    TNotifyEvent OnBeforeShowDlg;
    // The Delete key toggles the current item's Deleted mark.
    bool CanDelete = false;
    // A right press does not close the open window.
    bool SkipCloseOnRightClick = false;

    // The window laid out again as its items and properties say (nothing while closed).
    void LayoutDlg(int aWidth = 0, int aDefaultRowHeight = 0);
    // Sorts the items by Display (with case) when they may be out of order.
    void SortItems();
    // Size of the control the list last opened under (0 without one).
    int xHeight = 0;
    int xWidth = 0;

protected:
    // Runs the window made for this call and answers the chosen index or -1.
    int RunDialog(TQuorListDialogFrm *form);

private:
    friend class TQuorListDialogFrm;

    TQuorListDialogFrm *FDlg = nullptr;
    std::vector<std::unique_ptr<TQuorListDlgItem>> FItems;
    bool FWantSort = true;
    bool FItemsSorted = true;
    bool FUseGlife = false;
    bool FUseColors = false;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 192;
    int FHeight = 192;
    int FSelectedIndex = -1;
    QString FCaption;
    int FVisibleItems = 5;
    QFont FGridFont;
    bool FMultiSelect = false;
    bool FAutoRemoveOnSelect = false;
    bool FAutoCloseIfEmpty = true;
};

// The list dialog over a data set: each row gives an item with Cod the LookupField value and
// Display the LookupDisplay text, read from the first row to the last before each run (the
// data set is left at its end). SelectedIndex returns to 0 when the data set opens or closes.
class TQuorDBListDlg : public TQuorListDlg {
    Q_OBJECT
public:
    explicit TQuorDBListDlg(QObject *owner = nullptr);
    ~TQuorDBListDlg() override;

    QString LookupField;
    QString LookupDisplay;
    TDataSource *LookupSource() const;
    void SetLookupSource(TDataSource *source);

    int Execute(QWidget *AControl, int aWidth = 0, int aDefaultRowHeight = 0) override;
    int ExecutePoint(const QPoint &point) override;
    // The items read again from the data set.
    void FillFromDataSet();

private:
    class TQuorDBLookupDataLink;
    std::unique_ptr<TQuorDBLookupDataLink> FDataLink;
};

// The list grid of the window: one text column, rows of DefaultRowHeight, the current row,
// a vertical scroll bar. Painting goes through OnDrawRow.
class TQuorListGrid : public QAbstractScrollArea, public IFindTextStringGrid {
    Q_OBJECT
public:
    explicit TQuorListGrid(QWidget *parent = nullptr);

    int RowCount() const { return rowCount_; }
    void SetRowCount(int count);
    // The current row, -1 without rows.
    int Row() const { return row_; }
    void SetRow(int row);
    int TopRow() const { return topRow_; }
    void SetTopRow(int row);
    int DefaultRowHeight() const { return rowHeight_; }
    void SetDefaultRowHeight(int height);
    // Rows that fit whole in the visible area (at least 1).
    int VisibleRowCount() const;
    QRect RowRect(int row) const;  // in viewport coordinates
    int RowAt(int y) const;        // -1 below the rows
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor color) { fixedColor_ = color; }

    std::function<void(QPainter &painter, int row, const QRect &rect, bool current)> OnDrawRow;
    std::function<QString(int row)> OnRowText;
    // Key presses before the grid moves; true when handled.
    std::function<bool(QKeyEvent *event)> OnKey;
    std::function<void()> OnChoose;

    // IFindTextStringGrid
    QWidget *FindTextWidget() override { return this; }
    int FindTextRowCount() override { return rowCount_; }
    QString FindTextRowText(int row) override { return OnRowText ? OnRowText(row) : QString(); }
    int FindTextCurrentRow() override { return row_; }
    void SetFindTextCurrentRow(int row) override { SetRow(row); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateScrollBar();
    void MakeRowVisible(int row);

    int rowCount_ = 0;
    int row_ = -1;
    int topRow_ = 0;
    int rowHeight_ = 19;
    TColor color_ = 0xC9CABF;
    TColor fixedColor_ = 0xBDBEB1;
};

class TQuorListDialogFrm : public TQuorTitleForm {
    Q_OBJECT
public:
    explicit TQuorListDialogFrm(QWidget *owner = nullptr);

    TPanel *PTit = nullptr;
    TQuorNiceButton *BSearch = nullptr;
    TQuorNiceButton *BSearchNext = nullptr;
    TQuorNiceButton *BIesire = nullptr;
    TQuorNiceButton *BTouchScreen = nullptr;
    // The developers' QA marks of the option an item names (its Hint), shown in QA mode only.
    TPanel *PTester = nullptr;
    TQuorActiveCheckBox *BQA = nullptr;
    TQuorNiceButton *BMark = nullptr;
    TQuorNiceButton *BUnmark = nullptr;
    TQuorListGrid *Grid = nullptr;

    // Type-ahead text, whether the row found begins with it, the keys typed since the last
    // choice (for the recorder), the chosen row and the owning list.
    QString SText;
    bool ExactMatch = false;
    // The QA marks are a tester's (else a programmer's).
    bool PGTester = false;
    QString KeysBuffer;
    int Selection = -1;
    QPointer<TQuorListDlg> Dlg;

    // The current row becomes the choice (double click, Enter, the on-screen keyboard's OK).
    void ChooseCurrentRow();
    // The first row not below the type-ahead text (upper case), made current when its first
    // letter is the text's.
    void SearchTypeAhead();
    // Applies the colours of the theme the options choose (nothing without options).
    void ApplyThemeColors();
    // The current row's option one QA step forward (Mark) or back, for the main window that
    // owns the list; its options' captions follow.
    void MarkCurrentOption(bool mark);

    int RightPressKey() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool GridKey(QKeyEvent *event);
    bool TypeAheadKey(QKeyEvent *event);
    void DrawRow(QPainter &painter, int row, const QRect &rect, bool current);
    void AppendKey(const QKeyEvent *event, bool character);
    void TouchScreenSearch();

    QImage workBitmap_;
};
