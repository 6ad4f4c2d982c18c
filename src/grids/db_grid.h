#pragma once
// TQuorDBCustomGrid: the framework's data grid, on the platform's data grid. It paints every
// cell itself (indicator images for the record state and the marked rows, zebra rows, text in
// black or white after the background, a bar for the current row, tree icons, the found
// column, row numbers), draws title cells with sort arrows and a notes mark, sorts in three
// states by a title click or by typing, searches incrementally in the sorted column, keeps a
// multi-selection of 64-bit keys, edits cells through TQuorDBGridInplaceEdit with the commit
// steps of TQuorDBGridDataLink, switches column groups through a selector column, deletes the
// marked records and writes the UI action recorder's lines.
//
// TQuorDBGrid is the same class; TQuorStringGrid (string_grid.h) is the plain grid.

#include "controls/dialogs/find_text.h"
#include "controls/forms/base_form.h"
#include "controls/forms/control_helpers.h"
#include "controls/themes/image_source.h"
#include "core/colors.h"
#include "data/data_sources.h"
#include "grids/db_column.h"
#include "grids/db_grid_mouse.h"
#include "grids/grid_marks.h"
#include "grids/string_grid.h"
#include "platform/widgets/db_grid.h"

#include <QFlags>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QFrame;
class TQuorDBGridDataLink;
class TQuorDBGridInplaceEdit;
struct TGridFilterState;
struct TFilterWhere;

enum TSeparatorModeStyle { smsNone, smsPrincipale, smsSecundare, smsTertiare };
enum TRefreshButtonState { rbsUp, rbsDown };
enum TColumnEditorMsg { cemHide, cemFree };

enum TQuorDBAllowedOp { aoInsert = 1 << 0, aoDelete = 1 << 1, aoSearch = 1 << 2 };
Q_DECLARE_FLAGS(TQuorDBAllowedOps, TQuorDBAllowedOp)
Q_DECLARE_OPERATORS_FOR_FLAGS(TQuorDBAllowedOps)

enum TQuorDBGridWorkingModifier {
    gwmROOnEmptyDS = 1 << 0,           // read-only while the data set is empty
    gwmAutoResizeOnColChange = 1 << 1, // the grid's width follows its columns
    gwmFocusOnTitleClick = 1 << 2,     // a title click makes that column current
};
Q_DECLARE_FLAGS(TQuorDBGridWorkingModifiers, TQuorDBGridWorkingModifier)
Q_DECLARE_OPERATORS_FOR_FLAGS(TQuorDBGridWorkingModifiers)

// Recorder names of a key and of a typed character, appended to a grid's key buffer while
// the UI action recorder records.
void AddWizKey(QString &buffer, int key, TShiftState shift);
void AddWizChar(QString &buffer, QChar ch);

// The field of the current record's object code, beside an objects column (DENOBIECT).
inline constexpr const char *ObjectCodeField = "CodObiect";
// The grid whose Tag is this value has no indicator offset in its hint and cell copy.
inline constexpr int GridTagNoIndicatorOffset = -10000;
// Marks a column's cells or the grid while an on-screen pad is open over them.
inline constexpr TColor GridTouchColor = 0x80C27C;
// The brush of the selected cell in the column of the last find.
inline constexpr TColor GridFoundColor = 0x6060FB;

class TQuorDBCustomGrid : public TCustomDBGrid, public IQuorGridStateTarget, public IFindTextGrid {
    Q_OBJECT
public:
    using TOnDeleteSelected = std::function<void()>;
    using TNotify = std::function<void(TQuorDBCustomGrid *Sender)>;
    using TDataDblClickEvent = std::function<void(TQuorDBCustomGrid *Sender, int X, int Y)>;
    using TCheckColumnIsHidden = std::function<void(TQuorDBColumn *Column, bool &isHidden)>;
    using TDblClickInPoint = std::function<void(TQuorDBCustomGrid *Sender, const QPoint &Point)>;
    using TColumnEditorCallback = std::function<void(TQuorDBCustomGrid *Sender, TColumnEditorMsg Msg)>;
    using TQuorDBUpdateDataEvent = std::function<void(TQuorDBCustomGrid *Sender, QString &aText)>;
    using TQuorDBDrawACellEvent = std::function<void(TQuorDBCustomGrid *Sender, TCanvas *Canvas, const TRect &Rect,
                                                     int DataCol, TColumn *Column, TGridDrawState State, bool &Painted)>;
    using TQuorDBDrawTreeIconEvent =
        std::function<void(TQuorDBCustomGrid *Sender, TCanvas *Canvas, QImage &Bitmap, TColumn *DrawColumn, int ACol,
                           int ARow, bool IsLeaf, int Level, bool &Painted)>;
    using TQuorDBCheckNodeTypeEvent = std::function<void(TQuorDBCustomGrid *Sender, TColumn *DrawColumn, int ACol,
                                                         int ARow, bool &IsLeaf, int &Level)>;
    using TQuorDBPaintInplaceEvent = std::function<void(QObject *Sender, TCanvas *Canvas, const TRect &Rect)>;
    using TQuorDBOnSelectCellEvent = std::function<void(TQuorDBCustomGrid *Sender, int ACol, int ARow, bool &CanSelectCell)>;

    explicit TQuorDBCustomGrid(QWidget *parent = nullptr);
    ~TQuorDBCustomGrid() override;

    // After the owner set the properties and built the columns (forms that build grids in
    // code call it themselves): column groups, the selector, design colours and fonts.
    virtual void InitForLoaded();
    // The column-group pass of loading and of a restored layout. Reset: no selector, no
    // groups, no cancel on exit, line metrics anew. Per column: counted into its group (the
    // secondary and tertiary ones hidden), an auto-complete column prepared, the selector set
    // up; with dynamicAfterSelector every column after the selector may grow.
    void ResetColumnGroups();
    void CountColumnGroup(TQuorDBColumn *column, int index, bool dynamicAfterSelector);

    TMyDBGridColumns *QuorColumns() { return static_cast<TMyDBGridColumns *>(Columns()); }
    TQuorDBColumn *QuorColumn(int index) { return QuorColumns()->QuorItems(index); }
    TQuorDBGridDataLink *QuorDataLink();
    TQuorDBGridInplaceEdit *QuorEditor() const;

    // ---- appearance ----
    bool BarSelect = true;
    TColor SelColor = 0x9FD258;
    TColor LinesColor = 0xAAAAAA;
    bool ForceSameColor = false;
    TColor ZebraColor = clBtnFace;  // design value; the drawing uses each column's
    int HeightFactor() const { return heightFactor_; }
    virtual void SetHeightFactor(int value);
    bool HasRefreshButton() const { return hasRefreshButton_; }
    // Counts the grid's paintings: what a column looks up once per painting keys on it.
    quint64 PaintPass() const { return paintPass_; }
    void SetHasRefreshButton(bool value);
    TRefreshButtonState RefreshButtonState() const { return refreshButtonState_; }
    const QString &SiglaName() const { return siglaName_; }
    // Loads SiglaName + ".png" from the program's folder as the logo under the rows.
    void SetSiglaName(const QString &value);
    int NewFixedCols() const { return fixedDataCols_; }
    virtual void SetNewFixedCols(int value);
    TColor OldGridColor = 0;
    TColor OldFixedColor = 0;
    TColor OldCfgColor = 0;
    int ColLineWidth() const { return colLineWidth_; }
    int FixDim() const { return fixDim_; }

    // ---- the run-time designer's marks ----
    TDesignerMarks Marks;
    bool Selectat() const { return Marks.Selectat; }
    void SetSelectat(bool value) { Marks.SetSelectat(this, value); }
    bool Invisible() const { return Marks.Invisible; }
    void SetInvisible(bool value) { Marks.SetInvisible(this, value); }
    // The designer's move-and-size zones while it is open, else HTCLIENT.
    int NCHitTest(const QPoint &screen) const { return Marks.DesignerHitTest(this, screen); }

    // ---- behaviour ----
    bool AutoAppendOnMove = true;
    TQuorDBAllowedOps AllowedOps = TQuorDBAllowedOps(aoInsert) | aoDelete;
    TQuorDBGridWorkingModifiers GridWorkingMods;
    bool SkipSortedWay = false;
    bool SkipHideText = false;
    bool CutExpand = false;
    // The form that shows the grid (set by the base form when it collects its grids).
    QPointer<QWidget> EditForm;
    QString Prefix = QStringLiteral("QRX_DBGrid");

    // Grid coordinates of the current cell; writing ignores errors.
    int CurCol() const { return Col(); }
    void SetCurCol(int value);
    // The data source whose state switches the grid's editing options.
    TDataSource *StateDataSource() const;
    void SetStateDataSource(TDataSource *value);

    // ---- cells and columns ----
    // First column whose field name matches without regard to case.
    TQuorDBColumn *GetColumnByFieldName(const QString &FieldName);
    TRect GetCellRect(int ACol, int ARow) const { return CellRect(ACol, ARow); }
    void MoveColumnTo(int FromIndex, int ToIndex) { MoveColumn(FromIndex, ToIndex); }
    void ZebraForAll(bool How);
    void SetRowHeights();
    void UpdateGridWidth();
    // A footer cell: the text (no font style) at (Left + 2, Bottom - 14), and the image
    // source's face `aFace` in the bottom-right corner, 2 pixels inside, its top-left pixel's
    // colour transparent.
    static void PaintBottomCell(TCanvas &aCanvas, const TRect &aRect, const QString &aText, TQuorFacesKindType aFace);
    // The data column of a grid column: ACol less the indicator, or ACol itself for a grid
    // whose Tag is GridTagNoIndicatorOffset.
    int TagDataColumn(int ACol) const;

    // ---- sorting ----
    // nullptr when none, also once its column is gone (the default columns are remade with
    // the fields).
    TQuorDBColumn *SortedColumn() const { return sortedColumn_; }
    // Only sortable columns are taken. Another column starts ascending and clears the former;
    // the same column steps ascending, descending, unsorted. OnSortedOrderChanged follows.
    void SetSortedColumn(TQuorDBColumn *value);

    // ---- column groups ----
    TSeparatorModeStyle SeparatorMode = smsNone;
    int PrincipalCount = 0;
    int SecondaryCount = 0;
    int TertiaryCount = 0;
    bool ShowSecundary = false;
    bool ShowTertiary = false;
    int SeparatorColumn() const { return separatorColumn_; }
    virtual void SetSeparatorColumn(int value);
    void InitSelector();
    void InitSeparatorHint();
    // Shows the next column group (F3, the selector's button).
    virtual void ShowHideSecundaryColls();
    // Back to the principal group.
    void HideSecondaryColls();

    // ---- deleting ----
    // Deletes the marked records (the current one without marks) after the platform's
    // confirmation; each through OnDeleteSelected when assigned. The marks are then cleared.
    void DeleteSelectedRecords();
    // One record: through OnDeleteSelected when assigned, else the grid's data set deletes
    // its current record.
    void TryDeleteSelected(TDataSource *aDatasource);

    // ---- recorder ----
    QString KeysBuffer;
    QString FilterKeysBuffer;
    void AddWiz();
    void AddWizFilter();

    // ---- editing (cell commit) ----
    // The text of the cell being committed.
    QString EditText_() const { return editText_; }
    void SetEditText_(const QString &value) { editText_ = value; }
    // Opens a column's lookup under `ShowAlignControl` (other forms use it).
    void EditButtonClick(int ColumnIndex, QWidget *ShowAlignControl);

    // ---- keyboard and search ----
    bool SearchMode() const { return searchMode_; }
    const QString &SearchText() const { return searchText_; }
    void SetSearchText(const QString &value);
    int SearchColumn() const { return searchColumn_; }
    void SetSearchColumn(int value);
    int FindedColumn() const override { return findedColumn_; }
    void SetFindedColumn(int value) override;
    bool ChangeCase = true;
    void SetSearchMode(bool On);
    void EndSearch();
    void SearchAddChar(QChar Key);
    // 1-based position of the search text in Text (upper-cased); 0 when absent.
    virtual int SearchPos(const QString &Text) const;
    // Invokable by name: the search pad reaches the grid without knowing its class.
    Q_INVOKABLE void FindText();
    Q_INVOKABLE void FindNext();
    void CopyCellToClipboard(int DataCol);

    // ---- multi-selection ----
    // The key field's index in the data set, -1 when off. Read: the first field is chosen
    // once when it is an exact-decimal field. Write: -1 drops the marks; another index
    // starts an empty list.
    int MultiSelectField();
    void SetMultiSelectField(int value);
    int MultiSelectCount() const { return marks_ ? marks_->Count() : 0; }
    const TGridMarks *MultiSelectColl() const { return marks_.get(); }
    void ClearSelection();
    bool FindRowSelected();
    bool SelectieValida();
    void AddRowSelected(TDataSource *aDatasource);
    void DelRowSelected(TDataSource *aDatasource);
    void InvertRowSelected(TDataSource *aDatasource);
    // Writes the marked rows to "Clona.dat" in the configuration folder / appends its rows.
    void SaveSelectedToDataset();
    void LoadSelectedFromDataset();

    // ---- touch entry ----
    void DoLikeTouchScreen();
    void GetTouchScreen_DateTime(TField *DataField, TField *OriginalDataField, bool CereOra);

    // ---- filter row (grids/filter_row.cpp) ----
    using TDoFiltrareEvent = std::function<void(TQuorDBCustomGrid *Sender, bool &SQLFiltering)>;
    // The composed WHERE text with the values of its placeholders.
    using TCreateFilteredEvent =
        std::function<void(TQuorDBCustomGrid *Sender, const QString &WhereBuf, const QStringList &Params)>;
    bool UseFilter = false;
    bool SkipFocus = false;
    QString FilterCaption;
    TDoFiltrareEvent OnDoFiltrare;
    // The owner's "all records" filtering (Mes: tell the user); the grid only carries it for
    // the form that hosts it.
    using TDoToateEvent = std::function<void(TQuorDBCustomGrid *Sender, bool &SQLFiltering, bool Mes)>;
    TDoToateEvent OnDoToate;
    TCreateFilteredEvent OnCreateFiltered;
    TNotify OnApplyLocalFilter;
    TQuorStringGrid *FilterGrid() const { return filterGrid_.data(); }
    void SetFilterGrid(TQuorStringGrid *value);
    virtual int GFilterStartCol();
    virtual void InitFilter();
    // Enabled and in editor mode, whatever UseFilter holds (after a layout was restored).
    void OpenFilterRow();
    void ShowFilterColumns();
    void ResizeFilterColumns();
    void ActivateFilterRow();
    void ClearFilterCells(int Index);
    void ClearFilterList();
    void CalcelAllFilters();
    void SetColFilterValue(const QString &FldName, const QString &FilterValue);
    bool IsFieldInFilterList(const QString &FieldName) const;
    void SetFilterByFieldName(const QString &FieldName, const QString &FltrValue, bool NoAction);
    // The grid column (indicator counted) of the filter row's current cell; 1 without a
    // filter row or outside the filter cells (grids/filter_to_column.cpp).
    int GetColumnFromFilter();
    Q_INVOKABLE void MakeFirstColumnFromFilter();
    // Sorts by that column, then steps its way once more: (way + 1) mod 3.
    Q_INVOKABLE void MakeSortColumnFromFilter();
    void DoFiltrate();
    TFilterWhere ComposeFilter(bool FiredacSyntax);
    void CreateFiltered(const TFilterWhere &Where);

    // ---- hooks of the subclasses ----
    virtual void TitleDblClick(TColumn *Column) {}
    virtual void CellDblClick(TColumn *Column) {}
    virtual void PaintCellHook(const TRect &Rect, int DataCol, TColumn *Column) {}
    void InvalidateIndicator();
    virtual void RefreshButtonClick();
    virtual void ShowCellHint(bool IsTitle, int X, int ACol, int ARow);
    void HideCellHint(int KeepOnRow, int ARow);
    // The extra fields the find dialog searches after the last column (none here).
    void AddSuplimentare(QStringList &Suplim) override;

    // ---- what the find-text dialog searches ----
    QWidget *FindTextWidget() override { return this; }
    TDataSet *FindTextDataSet() override;
    int FindTextColumnCount() override { return Columns()->Count(); }
    QString FindTextCellText(int column) override;
    QString FindTextFieldName(int column) override;
    int SelectedIndex() const override { return TCustomDBGrid::SelectedIndex(); }
    void SetSelectedIndex(int column) override { TCustomDBGrid::SetSelectedIndex(column); }
    void SetLeftColumn(int column) override { SetLeftCol(DataToRawColumn(column)); }

    // ---- events ----
    TOnDeleteSelected OnDeleteSelected;
    TNotify OnSortedOrderChanged, OnRefreshButtonClick;
    TDataDblClickEvent OnDataDblClick;
    TDblClickInPoint OnDblClickInPoint;
    TCheckColumnIsHidden OnCheckColumnIsHidden;
    TColumnEditorCallback ColumnEditorCallBack;
    TQuorDBUpdateDataEvent OnBeforeUpdateData, OnAfterUpdateData, OnErrorUpdateData;
    TQuorDBDrawACellEvent OnDrawACell;
    TQuorDBDrawTreeIconEvent OnDrawTreeIcon;
    TQuorDBCheckNodeTypeEvent OnCheckNodeType;
    TQuorDBOnSelectCellEvent OnSelectCell;
    const TQuorDBPaintInplaceEvent &OnPaintInplaceEdit() const { return onPaintInplaceEdit_; }
    void SetOnPaintInplaceEdit(const TQuorDBPaintInplaceEvent &value);

    // ---- pointer, hint panel and column fitting (db_grid_mouse.cpp, hint_panel.cpp,
    // column_fitting.cpp) ----
    // Shows Text in the hint panel near the cell (grid coordinates) whose rectangle is Rect.
    void ShowHintPanel(int ACol, int ARow, const TRect &Rect, const QString &Text);
    QFrame *HintPanel() const { return hintPanel_; }
    int HintCol() const { return mouse_.hintCol; }
    int HintRow() const { return mouse_.hintRow; }
    // A double click on data (DataCol -1, DataRow -1 below the last row).
    virtual void DataDblClick(int DataCol, int DataRow);
    // Makes a grid column current; with Direction, hidden columns are skipped that way.
    void MoveToColumn(int ACol, int Direction);
    // Spreads the free width over the dynamic columns of the shown group.
    void ExpandToGridWidth();
    // The selector shows, also where the columns up to it leave no room: scrolled to, its
    // title button switches the groups on any page.
    void ShowHideSeparatorCol();
    // The cell's display text as the grid shows it (lookup, format, pick list).
    QString CellText(TQuorDBColumn *column, TField *field);
    // Width a row-number column needs for the highest number the data set gives its rows.
    int NumberingWidth(const TQuorDBColumn *column) const;
    // Widens the row-number columns that are narrower than their numbers.
    void FitNumberingColumns();
    // Drag scrolling: its timer (tests tick it by emitting OnTimer) and whether it runs.
    TTimer *DragScrollTimer() const { return mouse_.dragTimer; }
    bool DragScrolling() const { return mouse_.startScrolling; }
    // Whether the primary button is still down, as the drag timer asks; empty: the
    // application's button state.
    std::function<bool()> PrimaryButtonDown;
    // Alt+F1 in the filter row: the condition editor for the current filter cell.
    void FilterPopupPopup();

    // ---- a column's auto-complete (grids/column_lookup.cpp) ----
    // CanModify is true at call; clearing it refuses the run, or skips one row.
    using TColumnCanModifyEvent = std::function<void(TQuorDBColumn *Column, bool &CanModify)>;
    TColumnCanModifyEvent CanStartAutocomplete;
    TColumnCanModifyEvent OnCheckAutoCompleteCol;
    std::function<void(TQuorDBColumn *Column)> AfterLineCompleted;

    bool Loading() const { return loading_; }
    // A column is being destroyed: the grid forgets it.
    void ColumnGone(const TColumn *column);

    // ---- the platform's keys, public so that the editor can hand keys on ----
    void KeyDown(int &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;

    // ---- commit steps ----
    virtual void BeforeUpdateData();
    virtual void AfterUpdateData();
    // The commit failed with `error`: the handler hears of it, a date cell says so and an
    // exact-decimal cell says what was wrong, the cell keeps what was typed (selected), and the
    // commit ends silently.
    virtual void ErrorUpdateData(const std::exception *error);
    // After a post that the open cell refused (its commit failed): the cell's editor open
    // again with the text as typed, holding the keyboard in an active window, so that the user
    // corrects it. False when no refusal stands (a later commit, a record change or the grid's
    // Esc ended it).
    bool ReturnToRefusedCell();
    // A refusal stands: the last commit of the open cell failed and its text is still pending.
    bool CellRefused();
    // What the open cell's editor holds, taken into the record (which stays in edit) before
    // the columns are laid out again, which reads every cell back from its field. A value that
    // cannot be stored is refused with its error, the cell given back as typed, and throws.
    void TakeTypedCell();

    // ---- the state link's switches ----
    void SetGridEnabled(bool enabled) override;
    void SetGridEditing(bool editing) override;

protected:
    friend class TQuorDBGridDataLink;
    friend class TQuorDBGridInplaceEdit;

    TGridDataLink *CreateDataLink() override;
    TDBGridColumns *CreateColumns() override;
    void SetColumnAttributes() override;

    void DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState) override;
    void Paint() override;
    bool SelectCell(int ACol, int ARow) override;
    void LayoutChanged() override;
    void LinkActive(bool Value) override;
    void DataChanged() override;
    void EditingChanged() override;
    void Scroll(int Distance) override;
    void TopLeftChanged() override;

    TInplaceEdit *CreateEditor() override;
    bool CanEditShow() const override;
    bool CanEditModify() override;
    QString GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const QString &Value) override;
    TEditStyle GetEditStyle(int ACol, int ARow) override;
    void EditButtonClick() override;
    void Click() override;
    void TitleClick(TColumn *Column) override;

    void WMChar(QChar &Key) override;
    bool WantsDialogKey(int Key, TShiftState Shift) const override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    void ColWidthsChanged() override;
    bool BeginColumnDrag(int &Origin, int &Destination, const QPoint &MousePt) override;
    void focusOutEvent(QFocusEvent *event) override;
    void DoExit() override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // The empty-set rule: with gwmROOnEmptyDS the grid is read-only while the data set is
    // empty.
    void CheckEmptyReadOnly();
    // Whether a column can be edited at this cell: not read-only, not hidden, not locked.
    bool ColumnEditable(TQuorDBColumn *column, int ACol, int ARow) const;
    // The display text of the current record's cell of `column`, for copying and the search.
    QString CurrentCellText(TQuorDBColumn *column);
    bool IsColumnShown(const TQuorDBColumn *column) const;
    // Title controls over the title cells the view shows now, hidden for the others; run
    // whenever the view changes (a scroll, a resize, new widths or columns), since a title
    // cell out of view is never drawn to move its control away.
    void PlaceTitleControls();

private:
    struct TLineCell {
        TRect rect;
        int dataRow;
    };

    // drawing
    void DrawIndicatorCell(TCanvas &canvas, const TRect &rect, bool activeRow, bool marked, int inset);
    void DrawTitleCell(TCanvas &canvas, const TRect &rect, TQuorDBColumn *column, int inset);
    void DrawDataCellText(TCanvas &canvas, const TRect &rect, int dataCol, TQuorDBColumn *column, int dataRow,
                          TGridDrawState state, bool marked, int inset);
    void DrawTreeCell(TCanvas &canvas, const TRect &rect, int dataCol, TQuorDBColumn *column, int dataRow,
                      const QString &text, bool highlighted);
    bool RowMarked();
    bool ColumnTextInvisible(const TQuorDBColumn *column) const;
    QColor LogoBackground() const;
    void UpdateLineMetrics();

    // keyboard and search
    bool HandleSearchKey(int &Key, TShiftState Shift);
    void HandleMultiSelectKey(int &Key, TShiftState Shift);
    void SortByTyping();
    void InvertRun(bool toEnd);
    void InvertRowsBetween(int fromRecNo, int toRecNo);
    void RepaintSearch();
    qint64 CurrentKey(bool *ok = nullptr) const;
    TDataSet *GridDataSet() const;
    void RemoveEditing(bool remove);

    // touch entry
    void OpenTouchPad(TField *field, bool hidden, bool askTime, const std::function<void()> &afterOk);

    // state
    int heightFactor_ = 0;
    int fixedDataCols_ = 0;
    bool hasRefreshButton_ = true;
    TRefreshButtonState refreshButtonState_ = rbsUp;
    QString siglaName_;
    QImage logo_;
    QImage treeIcon_;                  // FTmpTreeIcon
    std::vector<TLineCell> lineCells_;  // data cells of this paint, for their lines
    quint64 paintPass_ = 0;
    int colLineWidth_ = 1;
    int fixDim_ = 0;
    int separatorColumn_ = -1;
    TQuorDBColumn *sortedColumn_ = nullptr;
    QString editText_;
    QString typedText_;  // the cell's text as typed, for the message of a failed commit
    bool refused_ = false;  // the last commit failed; typedText_ holds what it refused
    bool alreadyInClick_ = false;
    bool blockShowEditor_ = false;
    bool originalROSet_ = false;
    bool originalRO_ = false;
    bool loading_ = false;
    TQuorDBPaintInplaceEvent onPaintInplaceEdit_;
    QPointer<TQuorStringGrid> filterGrid_;
    // the filter row's keys and local filter
    void FilterGridKeyPress(QChar &Key);
    void FilterGridKeyDown(int &Key, TShiftState Shift);
    void FilterGridMouseDown(TMouseButton Button, int X, int Y);
    TQuorDBColumn *FilterCellColumn(int cell);
    // The column each filter cell stood for when the row was last laid out, in cell order; a
    // cell's text follows its column when the visible columns change.
    struct TFilterCellOwner {
        const TColumn *column;  // compared, never followed: the column may be gone
        QString fieldName;
    };
    std::vector<TFilterCellOwner> filterCellOwners_;
    bool filterCellsLaidOut_ = false;
    void PasteIntoFilterCell();
    void ReleaseFilterRow();
    TGridFilterState *filterState_ = nullptr;
    std::unique_ptr<TQuorDBGridStateDataLink> stateLink_;
    QFrame *hintPanel_ = nullptr;  // WTXT
    QLabel *hintLabel_ = nullptr;  // MsgLabel
    TGridMouseState mouse_;
    // pointer paths (db_grid_mouse.cpp)
    void DragScrollTick();
    void StopDragScrolling();
    // Right presses that open the record behind a cell (here and in the cell editor).
    bool InConfigState() const;
    // The hint panel goes with its cell: hidden (without running pending events) when that
    // cell is left, scrolled or edited; with dataCellOnly a title's notes stay.
    void DropCellHint(bool dataCellOnly);
    // Keeps the grid's menu closed for the press being handled.
    void SuppressPopupForPress();
    // Through ObjectsModule, when a host set it, the object of the current record's code.
    void ShowObjectsRecord(const QString &FieldName);
    // The record behind the code of a lookup-only column, through its lookup's module.
    void OpenLookupRecord(TQuorDBColumn *column);
    void CurrentColumnAfterLayout(int before);
    void FilterRowFollowsLeftCol();
    void GridFollowsFilterLeftCol();

    bool searchMode_ = false;
    QString searchText_;
    int searchColumn_ = -1;
    int findedColumn_ = -1;
    bool editingExcluded_ = false;  // the search took dgEditing away

    int multiSelectField_ = -1;
    bool multiSelectFieldTested_ = false;
    std::unique_ptr<TGridMarks> marks_;
};

class TQuorDBGrid : public TQuorDBCustomGrid, public IQuorTranslated {
    Q_OBJECT
public:
    using TQuorDBCustomGrid::TQuorDBCustomGrid;
    // Column titles and pick lists from the form's translation file ("<grid>.Title.<field>",
    // "<grid>.PickList.<field>"; grid_translation.cpp).
    void Translate(TTranslationReader &Reader) override;
};

// The grid's data link: the commit of an open cell (BeforeUpdateData, the platform's write,
// AfterUpdateData; ErrorUpdateData on failure, after which the change stays pending so the
// next commit tries again) and the grid's empty-set and width rules.
class TQuorDBGridDataLink : public TGridDataLink {
public:
    explicit TQuorDBGridDataLink(TQuorDBCustomGrid *grid);
    TQuorDBCustomGrid *QuorGrid() const { return grid_; }
    bool ModifiedFlag() const { return modified_; }

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void EditingChanged() override;
    void RecordChanged(TField *field) override;
    void UpdateData() override;

private:
    TQuorDBCustomGrid *grid_;
    bool inCommit_ = false;
};
