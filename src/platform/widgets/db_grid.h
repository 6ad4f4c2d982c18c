#pragma once
// The platform's data grid: a grid over a data source, one grid column per TColumn (bound to a
// field by name), with an optional indicator column at the left (the current record's state)
// and a title row at the top.
//
// Rows come from the data link's record window: the link's BufferCount follows the rows that
// fit, and each row is painted by pointing the link's ActiveRecord at it, so the grid never
// reads outside the window and a grid over a million rows costs what a grid over a hundred
// does. The current row is the data set's current record; moving the row moves the data set
// (MoveBy), and the data set posts a pending edit when it moves.
//
// Editing goes through the data link: the first change in the editor puts the data set into
// edit state (CanEditModify -> Edit, Modified); the editor's text is written to the field
// (UpdateData) when the data set asks its controls (Post, moving to another record), when the
// cell is left for another column, and on Enter. A masked cell whose text is still the blank
// picture writes an empty value. Escape drops the pending cell change, or cancels the record
// when no cell change is pending. Down on the last record appends one (dgEditing), Insert
// inserts one, Ctrl+Delete deletes the current record after the platform's confirmation
// (dgConfirmDelete; only an OK answer deletes).
//
// The grid's own option set is TDBGridOptions (Options()); the platform grid's options it
// maps to stay reachable as TCustomGrid::Options().

#include "platform/data/data_source.h"
#include "platform/widgets/grids.h"
#include "platform/widgets/inplace_edit.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TCustomDBGrid;
class TDBGridColumns;
class TColumn;

enum TDBGridOption {
    dgEditing = 1 << 0,
    dgAlwaysShowEditor = 1 << 1,
    dgTitles = 1 << 2,
    dgIndicator = 1 << 3,
    dgColumnResize = 1 << 4,
    dgColLines = 1 << 5,
    dgRowLines = 1 << 6,
    dgTabs = 1 << 7,
    dgRowSelect = 1 << 8,
    dgAlwaysShowSelection = 1 << 9,
    dgConfirmDelete = 1 << 10,
    dgCancelOnExit = 1 << 11,
    dgTitleClick = 1 << 12,
    dgTitleHotTrack = 1 << 13,
};
Q_DECLARE_FLAGS(TDBGridOptions, TDBGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDBGridOptions)

inline constexpr TDBGridOptions DefaultDBGridOptions =
    TDBGridOptions(dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                   dgConfirmDelete | dgCancelOnExit | dgTitleClick | dgTitleHotTrack);

// The platform's question before Ctrl+Delete removes a record.
inline const QString DeleteRecordQuestion = QStringLiteral("Sterg inregistrarea?");
// Width of the indicator column.
inline constexpr int IndicatorWidth = 11;

enum class TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };
enum class TDBGridColumnsState { csDefault, csCustomized };

// The title cell of a column. Unset values follow the field and the grid.
class TColumnTitle {
public:
    explicit TColumnTitle(TColumn *column);
    virtual ~TColumnTitle();
    TColumnTitle(const TColumnTitle &) = delete;
    TColumnTitle &operator=(const TColumnTitle &) = delete;

    TColumn *Column() const { return column_; }
    // Set, else the field's display label, else the field name.
    QString Caption() const;
    void SetCaption(const QString &value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    // Set, else the grid's TitleFont.
    TFont Font() const;
    void SetFont(const TFont &value);
    // Set, else the grid's FixedColor.
    QColor Color() const;
    void SetColor(const QColor &value);
    virtual void Assign(const TColumnTitle &source);
    void RestoreDefaults();

private:
    TColumn *column_;
    QString caption_;
    bool captionSet_ = false;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    TFont font_;
    bool fontSet_ = false;
    QColor color_;
};

class TColumn {
public:
    explicit TColumn(TDBGridColumns *collection);
    virtual ~TColumn();
    TColumn(const TColumn &) = delete;
    TColumn &operator=(const TColumn &) = delete;

    TDBGridColumns *Collection() const { return collection_; }
    TCustomDBGrid *Grid() const;
    // Position in the collection; writing moves the column.
    int Index() const;
    void SetIndex(int value);

    QString FieldName() const { return fieldName_; }
    void SetFieldName(const QString &value);
    // The grid's data set's field of that name; nullptr while the data set is closed.
    TField *Field() const;
    TColumnTitle *Title();  // made by CreateTitle on first use
    const TColumnTitle *Title() const;

    // Set, else the default width (DefaultWidth).
    int Width() const;
    void SetWidth(int value);
    bool WidthAssigned() const { return widthSet_; }
    // The field's display width in the grid's font, at least the title's width.
    int DefaultWidth() const;
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    // Set, else the field's ReadOnly.
    bool ReadOnly() const;
    void SetReadOnly(bool value);
    // Set, else the grid's Color.
    QColor Color() const;
    void SetColor(const QColor &value);
    // Set, else the grid's Font.
    TFont Font() const;
    void SetFont(const TFont &value);
    // Set, else the field's alignment.
    TAlignment Alignment() const;
    void SetAlignment(TAlignment value);
    QStringList PickList() const { return pickList_; }
    void SetPickList(const QStringList &value);
    int DropDownRows() const { return dropDownRows_; }
    void SetDropDownRows(int value) { dropDownRows_ = value; }
    TColumnButtonStyle ButtonStyle() const { return buttonStyle_; }
    void SetButtonStyle(TColumnButtonStyle value);
    // Kept for object fields, which these data sets do not have.
    bool Expanded() const { return expanded_; }
    void SetExpanded(bool value) { expanded_ = value; }

    virtual void Assign(const TColumn &source);
    // Forgets every set value: the column follows its field and grid again.
    void RestoreDefaults();

protected:
    // The title class; a subclass returns its own.
    virtual TColumnTitle *CreateTitle();
    // Tells the collection, which lays the grid out again.
    void Changed();

private:
    friend class TDBGridColumns;
    friend class TColumnTitle;
    friend class TCustomDBGrid;

    TDBGridColumns *collection_;
    std::unique_ptr<TColumnTitle> title_;
    QString fieldName_;
    mutable TField *field_ = nullptr;
    mutable unsigned fieldVersion_ = 0;
    int width_ = 64;
    bool widthSet_ = false;
    bool visible_ = true;
    bool readOnly_ = false;
    bool readOnlySet_ = false;
    QColor color_;
    TFont font_;
    bool fontSet_ = false;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool alignmentSet_ = false;
    QStringList pickList_;
    int dropDownRows_ = 7;
    TColumnButtonStyle buttonStyle_ = TColumnButtonStyle::cbsAuto;
    bool expanded_ = true;
};

// The grid's columns. In the default state they follow the data set's visible fields (rebuilt
// whenever the fields change); adding a column makes them customised, as built by the owner.
class TDBGridColumns {
public:
    explicit TDBGridColumns(TCustomDBGrid *grid);
    virtual ~TDBGridColumns();
    TDBGridColumns(const TDBGridColumns &) = delete;
    TDBGridColumns &operator=(const TDBGridColumns &) = delete;

    TCustomDBGrid *Grid() const { return grid_; }
    int Count() const { return static_cast<int>(items_.size()); }
    // nullptr outside 0..Count-1.
    TColumn *Items(int index) const;
    TColumn *operator[](int index) const { return Items(index); }
    // A new column at the end (made by CreateColumn); the default columns are dropped first.
    TColumn *Add();
    void Clear();
    void Delete(int index);
    TDBGridColumnsState State() const { return state_; }
    // Customised keeps the columns there are; default rebuilds them from the fields.
    void SetState(TDBGridColumnsState value);
    void RebuildColumns();
    void RestoreDefaults();
    void BeginUpdate();
    void EndUpdate();

protected:
    // The column class; a subclass returns its own.
    virtual TColumn *CreateColumn();
    // A column (nullptr: the whole collection) changed; the base lays the grid out again.
    virtual void Update(TColumn *Item);

private:
    friend class TColumn;
    friend class TCustomDBGrid;

    void Changed(TColumn *item);
    void MoveItem(int from, int to);
    int IndexOf(const TColumn *column) const;

    TCustomDBGrid *grid_;
    std::vector<std::unique_ptr<TColumn>> items_;
    TDBGridColumnsState state_ = TDBGridColumnsState::csDefault;
    int updateCount_ = 0;
    bool changedWhileLocked_ = false;
};

// The grid's data link: passes the data set's notifications to the grid and keeps the
// "a cell change is pending" mark that UpdateData consults.
class TGridDataLink : public TDataLink {
public:
    explicit TGridDataLink(TCustomDBGrid *grid);

    TCustomDBGrid *Grid() const { return grid_; }
    // The open cell was changed and is to be written.
    virtual void Modified();
    bool IsModified() const { return modified_; }
    // Drops a pending cell change (the editor shows the field again); without one, cancels
    // the record's edit.
    void Reset();

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void EditingChanged() override;
    void FocusControl(TField *&field) override;
    void LayoutChanged() override;
    void RecordChanged(TField *field) override;
    // Writes the pending cell change through the grid's UpdateData.
    void UpdateData() override;

    bool modified_ = false;
    bool inUpdateData_ = false;

private:
    TCustomDBGrid *grid_;
};

class TCustomDBGrid : public TCustomGrid {
    Q_OBJECT
public:
    using TColumnEvent = std::function<void(TColumn *Column)>;
    using TDrawColumnCellEvent =
        std::function<void(TCustomDBGrid *Sender, const TRect &Rect, int DataCol, TColumn *Column, TGridDrawState State)>;
    using TDrawDataCellEvent = std::function<void(TCustomDBGrid *Sender, const TRect &Rect, TField *Field, TGridDrawState State)>;
    using TMovedEvent = std::function<void(TCustomDBGrid *Sender, int FromIndex, int ToIndex)>;
    using TNotify = std::function<void(TCustomDBGrid *Sender)>;

    explicit TCustomDBGrid(QWidget *parent = nullptr);
    ~TCustomDBGrid() override;

    TDataSource *DataSource() const { return dataSource_.data(); }
    void SetDataSource(TDataSource *value);
    // Made by CreateDataLink / CreateColumns on first use.
    TGridDataLink *DataLink();
    TDBGridColumns *Columns();

    TDBGridOptions Options() const { return dbOptions_; }
    void SetOptions(TDBGridOptions value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    const TFont &TitleFont() const { return titleFont_; }
    void SetTitleFont(const TFont &value);

    // The current column: SelectedIndex in Columns, SelectedField its field.
    int SelectedIndex() const;
    void SetSelectedIndex(int value);
    TField *SelectedField() const;
    void SetSelectedField(TField *value);
    // Fields of the columns, in column order.
    int FieldCount() const;
    TField *Fields(int index) const;

    // 1 with the indicator column (title row), else 0.
    int IndicatorOffset() const { return indicatorOffset_; }
    int TitleOffset() const { return titleOffset_; }
    int RawToDataColumn(int ACol) const { return ACol - indicatorOffset_; }
    int DataToRawColumn(int ACol) const { return ACol + indicatorOffset_; }

    // The text the editor handed over last (written by UpdateData).
    QString EditText() const { return editText_; }

    // The data set holds a new record the user put nothing into: no field changed since its
    // new-record handler ran and nothing is typed in the open cell. Such a record is dropped,
    // not posted, when it is left.
    bool UntouchedNewRecord() const;

    // The cell painting of the platform, for OnDrawColumnCell handlers and subclasses.
    void DefaultDrawColumnCell(const TRect &Rect, int DataCol, TColumn *Column, TGridDrawState State);
    void DefaultDrawDataCell(const TRect &Rect, TField *Field, TGridDrawState State);

    // Layout changes are gathered while the lock is taken and applied once at the end.
    void BeginLayout();
    void EndLayout();
    int LayoutLock() const { return layoutLock_; }

    TNotify OnColEnter, OnColExit, OnEditButtonClick;
    TMovedEvent OnColumnMoved;
    TDrawColumnCellEvent OnDrawColumnCell;
    TDrawDataCellEvent OnDrawDataCell;
    TColumnEvent OnCellClick, OnTitleClick;

protected:
    friend class TGridDataLink;
    friend class TDBGridColumns;
    friend class TColumn;

    virtual TGridDataLink *CreateDataLink();
    virtual TDBGridColumns *CreateColumns();

    // ---- painting ----
    void DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState) override;
    // Raise OnDrawDataCell (only while the columns are the default ones) and OnDrawColumnCell.
    virtual void DrawDataCell(const TRect &Rect, TField *Field, TGridDrawState State);
    virtual void DrawColumnCell(const TRect &Rect, int DataCol, TColumn *Column, TGridDrawState State);
    // Whether a data cell shows as selected.
    virtual bool HighlightCell(int DataCol, int DataRow, const QString &Value, TGridDrawState AState);
    // The state glyph of the indicator cell (current record, editing, inserting).
    void DrawIndicator(const TRect &rect);

    // ---- layout and data ----
    // Columns, offsets, widths and rows again from the columns and the data set.
    virtual void LayoutChanged();
    // Grid column widths and tab stops from the columns, and the indicator's width.
    virtual void SetColumnAttributes();
    virtual void LinkActive(bool Value);
    virtual void DataChanged();
    virtual void EditingChanged();
    virtual void RecordChanged(TField *Field);
    // The data set moved by Distance records.
    virtual void Scroll(int Distance);
    // The grid's current row follows the data set's current record.
    virtual void UpdateActive();
    // The link's window: BufferCount the rows that fit, RowCount the records in it.
    void UpdateRowCount();
    // Writes the edit text to the selected field (called by the data link's UpdateData).
    virtual void UpdateData();

    // ---- columns ----
    virtual void ColEnter();
    virtual void ColExit();
    // Makes a grid column current, writing a pending cell first; with Direction, hidden
    // columns are skipped that way.
    void MoveCol(int RawCol, int Direction);
    virtual void TitleClick(TColumn *Column);
    virtual void CellClick(TColumn *Column);
    virtual void EditButtonClick();
    void ColumnMoved(int FromIndex, int ToIndex) override;
    void ColWidthsChanged() override;
    bool BeginColumnDrag(int &Origin, int &Destination, const QPoint &MousePt) override;
    bool EndColumnDrag(int &Origin, int &Destination, const QPoint &MousePt) override;

    // ---- editing ----
    TInplaceEdit *CreateEditor() override;
    bool CanEditShow() const override;
    // Characters the selected field takes (TField::IsValidChar).
    bool CanEditAcceptKey(QChar Key) const override;
    bool CanEditModify() override;
    QString GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const QString &Value) override;
    QString GetEditMask(int ACol, int ARow) override;
    int GetEditLimit() override;
    TEditStyle GetEditStyle(int ACol, int ARow) override;

    // ---- input ----
public:
    void KeyDown(int &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;

protected:
    // Enter while a cell is open and Escape while editing belong to the grid.
    bool WantsDialogKey(int Key, TShiftState Shift) const override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool DoMouseWheelDown(TShiftState Shift, const QPoint &MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, const QPoint &MousePos) override;
    void DoExit() override;
    void UpdateScrollBars() override;
    void ScrollBarMoved(Qt::Orientation orientation, int value) override;
    void resizeEvent(QResizeEvent *event) override;

    // Whether the data set may be changed from the grid.
    bool CanModifyData() const;
    // Moves the data set one record on; at the end appends one when the grid may.
    void NextRecordOrAppend();
    void DeleteWithConfirmation();

private:
    void InternalLayout();
    void ApplyGridOptions();
    int CursorPosition() const;  // the current record's place, from 0
    unsigned FieldVersion() const { return fieldVersion_; }

    QPointer<TDataSource> dataSource_;
    std::unique_ptr<TGridDataLink> dataLink_;
    std::unique_ptr<TDBGridColumns> columns_;
    TDBGridOptions dbOptions_ = DefaultDBGridOptions;
    bool readOnly_ = false;
    TFont titleFont_;
    int indicatorOffset_ = 1;
    int titleOffset_ = 1;
    int layoutLock_ = 0;
    bool inLayout_ = false;
    bool layoutFromDataSet_ = false;  // the fields changed: default columns are built again
    bool inColExit_ = false;
    unsigned fieldVersion_ = 1;
    QString editText_;
    TGridCoord titleDown_{-1, -1};
    bool columnMovedInPress_ = false;
};

class TDBGrid : public TCustomDBGrid {
    Q_OBJECT
public:
    using TCustomDBGrid::TCustomDBGrid;
};

// The data grid's editor: its pick list is the selected column's PickList, with the column's
// DropDownRows.
class TDBGridInplaceEdit : public TInplaceEditList {
    Q_OBJECT
public:
    explicit TDBGridInplaceEdit(TCustomDBGrid *grid);

protected:
    void DoGetPickListItems() override;
    void UpdateContents() override;
};
