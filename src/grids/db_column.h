#pragma once
// The column of the framework's data grid: beside the platform column's settings, the
// framework's layout properties (user title, notes, bold choices, display format, column
// groups, selector, sort way), the settings the cell drawing and the editor consult
// (TranslateValue, Hidden, zebra colour, button style, lock check, tree icons) and the
// lookup's settings. The collection TMyDBGridColumns makes these columns.

#include "core/colors.h"
#include "grids/column_titles.h"
#include "platform/widgets/db_grid.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TQuorDBCustomGrid;
class TFDMemTable;
class TFieldDataLink;
class TQuorDBListDlg;
class QWidget;

enum class TQuorDBColumnButtonStyle { cbsNone, cbsComboOnly, cbsComboEdit, cbsLookupOnly, cbsLookupEdit };
enum class TQuorDBLookupColumnStyle { lcsView, lcsDialog };

class TQuorDBColumn;
using TQuorDBColumnLockCheck = std::function<void(TQuorDBColumn *Sender, int ACol, int ARow, bool &Lock)>;

// One found code of a lookup column and its description.
struct TQuorDBCachedKey {
    qint64 KeyValue = 0;
    QString Value;
    TColor OldColor = 0;
};

// Until a layout has been read, the bold and alignment choices keep this value and ignore
// writes.
inline constexpr int ColumnChoiceUnread = -100;


class TQuorDBColumn : public TColumn {
public:
    explicit TQuorDBColumn(TDBGridColumns *collection);
    ~TQuorDBColumn() override;

    TQuorDBCustomGrid *QuorGrid() const;
    TQuorDBColumnTitle *QuorTitle();
    void Assign(const TColumn &source) override;

    // ---- title and notes ----
    const QString &Observatii() const { return observatii_; }
    void SetObservatii(const QString &value);
    // The user's title: replaces the caption; empty shows the designed caption (OldTitlu).
    const QString &Titlu() const { return titlu_; }
    void SetTitlu(const QString &value);
    // 0 no, 1 yes, -1 not chosen, ColumnChoiceUnread until a layout was read.
    int ColBold() const { return colBold_; }
    void SetColBold(int value);
    int TitluBold() const { return titluBold_; }
    void SetTitluBold(int value);
    // 0 centred title, 1 left title, -1 not chosen, ColumnChoiceUnread as above.
    int TitluLeft() const { return titluLeft_; }
    void SetTitluLeft(int value);
    // Called when a layout has been read: the choices take writes from now on.
    void LayoutRead();

    // ---- cells ----
    const QString &DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString &value);
    TQuorDBColumnButtonStyle QuorButtonStyle() const { return quorButtonStyle_; }
    void SetQuorButtonStyle(TQuorDBColumnButtonStyle value);
    bool TranslateValue() const { return translateValue_; }
    void SetTranslateValue(bool value);
    // The grid's OnCheckColumnIsHidden, when assigned, decides instead of the stored value.
    bool Hidden() const;
    bool StoredHidden() const { return hidden_; }
    void SetHidden(bool value);
    bool UseZebraColor() const { return useZebraColor_; }
    void SetUseZebraColor(bool value);
    // Odd rows' colour, computed from the column colour once (0 until then).
    TColor ZebraColor = 0;
    bool IsAutonumbering() const { return isAutonumbering_; }
    void SetIsAutonumbering(bool value);
    bool IsFiltered() const { return isFiltered_; }
    void SetIsFiltered(bool value);
    // 0 text, 1 number, 2 date, 3 yes/no flag: how a filter reads the column.
    int DataType() const { return dataType_; }
    void SetDataType(int value);
    bool DefaultMonthYear() const { return defaultMonthYear_; }
    void SetDefaultMonthYear(bool value) { defaultMonthYear_ = value; }
    bool MonthYearReadOnly() const { return monthYearReadOnly_; }
    void SetMonthYearReadOnly(bool value) { monthYearReadOnly_ = value; }

    // ---- groups and selector ----
    bool IsSelector() const { return isSelector_; }
    void SetIsSelector(bool value);
    bool IsSecondary() const { return isSecondary_; }
    void SetIsSecondary(bool value);
    bool IsTertiary() const { return isTertiary_; }
    void SetIsTertiary(bool value);
    bool DynamicWidth() const { return dynamicWidth_; }
    void SetDynamicWidth(bool value);
    int InvisibleWidth = 0;
    bool OldVisible = true;
    bool IsAutoComplete() const { return isAutoComplete_; }
    void SetIsAutoComplete(bool value);

    // ---- selection and sort ----
    bool CanSelect() const { return canSelect_; }
    // Refused (false stays true) while the column is its grid's selected column.
    void SetCanSelect(bool value);
    bool Sortable() const { return sortable_; }
    void SetSortable(bool value) { sortable_ = value; }
    // 0 none, 1 ascending, 2 descending; writing orders the data set (values above 2 sort
    // ascending).
    int SortedWay() const { return sortedWay_; }
    void SetSortedWay(int value);

    // ---- locks ----
    bool Lockable = false;
    // Narrowest width the grid's fitting brings the column to (0: the grid's minimum).
    int FitFloor = 0;
    bool LockableCheck = false;
    TQuorDBColumnLockCheck LockCheck;
    bool IsCellLocked(int ACol, int ARow);

    // ---- tree column ----
    bool TreeColumn() const { return treeColumn_; }
    void SetTreeColumn(bool value);
    // Null images draw the image source's glyphs ("Permis" for nodes, "Interzis" for leaves).
    const QImage &TreeIconNode() const { return treeIconNode_; }
    void SetTreeIconNode(const QImage &value);
    const QImage &TreeIconLeaf() const { return treeIconLeaf_; }
    void SetTreeIconLeaf(const QImage &value);
    QPoint TreeIconNodeTransp;
    QPoint TreeIconLeafTransp;

    // ---- lookup ----
    const QString &LookupField() const { return lookupField_; }
    void SetLookupField(const QString &value);
    const QString &LookupDisplay() const { return lookupDisplay_; }
    void SetLookupDisplay(const QString &value);
    TDataSource *LookupSource() const { return lookupSource_.data(); }
    void SetLookupSource(TDataSource *value);
    TQuorDBLookupColumnStyle LookupStyle = TQuorDBLookupColumnStyle::lcsView;
    QString Separator = QStringLiteral(";");
    TFDMemTable *ExternalMemTable = nullptr;
    TFDMemTable *ExternalMemDetail = nullptr;
    QString LookupFieldDetail;
    QString LookupDisplayDetail;
    QPointer<QWidget> LookupControl;
    // A lookup-only column with a lookup source and key field, or an external table.
    bool IsLookupBtn() const;
    // The description drawn in a lookup cell for the field's code; found codes are cached.
    virtual QString CellLookupText(TField *field);
    // The lookup's editing step (the edit button and keys).
    virtual void Edit();
    // The description of a code: "Cod inexistent: <code>" for a missing one, "?" without a
    // lookup data set, "???" when a detail table fails.
    QString GetLookupText(qint64 aKeyValue);
    // The field whose value a lookup cell shows first: the first display field of the table
    // looked up (of the detail table for a lookup that goes one level further); nullptr
    // for a column that looks up no table.
    TField *LookupShownField() const;
    // Positions the looked-up table (and the detail table) on the row shown for the code;
    // false when the code is not there.
    bool PositionOnLookupRow(qint64 aKeyValue);
    void ClearLookupCache();
    const std::vector<TQuorDBCachedKey> &LookupCache() const { return lookupCache_; }
    // The code of the current row; writing recomputes LookupText for a lookup column.
    qint64 KeyValue() const { return keyValue_; }
    void SetKeyValue(qint64 value);
    QString LookupText;
    // Binds the own field link to the grid's data source and FieldName when it has no field yet.
    void UpdateFieldLink();
    // Puts the auto-complete button in the title.
    void InitAutoComplete();
    // The title button's command: fills the column with the current row's value.
    void AutoCompleteColls(QObject *Sender);

    // ---- design values and the rest ----
    TColor OldColColor = 0;
    TColor OldTitleColor = 0;
    QString OldTitlu;
    QString OriginalFieldName;
    int InternalIndex = -1;
    bool WithDrawFocusRect = true;
    bool ButtonNotReadOnly = false;
    bool NotTouchMode = false;
    TField *FieldForColor = nullptr;
    // Sender: the title button (or check box) clicked.
    std::function<void(QObject *Sender)> OnTitleButtonClick;

protected:
    TColumnTitle *CreateTitle() override;
    // The data-view lookup (lcsView over a lookup source that is a record list,
    // grids/column_view_lookup.cpp): true when the list answered `text` for the code.
    virtual bool ViewLookupText(qint64 aKeyValue, QString &text, bool &notFound);
    // The list's search form for the current row: true when the list took the edit.
    virtual bool EditViewLookup();

private:
    void ApplyFontBold(bool title, bool bold);
    void NotifyChanged();
    // lookups (grids/column_lookup.cpp)
    TDataSet *DialogLookupDataSet() const;
    QString RowDescription(TDataSet *dataSet, const QString &display);
    QString DescriptionOf(TDataSet *dataSet);
    bool PositionOnKey(TDataSet *dataSet, const QString &keyField, qint64 key);
    QString MemTableLookupText(qint64 key);
    QString DialogLookupText(qint64 key);
    bool RefreshDialogLookup(TDataSet *dataSet);
    qint64 FieldCode(TField *field) const;
    void OwnLinkDataChanged();
    void OwnLinkActiveChanged();
    QString ShownAutoCompleteText();
    void EditDialogLookup();
    // The choice of the list's search form written into the row's field.
    void ChooseFromView(TDataSet *view, TField *field, const std::function<void(TDataSet *)> &savedAfterChoose);

    QString observatii_;
    QString titlu_;
    int colBold_ = ColumnChoiceUnread;
    int titluBold_ = ColumnChoiceUnread;
    int titluLeft_ = ColumnChoiceUnread;
    int oldColBold_ = -1;
    QString displayFormat_;
    TQuorDBColumnButtonStyle quorButtonStyle_ = TQuorDBColumnButtonStyle::cbsNone;
    bool translateValue_ = false;
    bool hidden_ = false;
    bool useZebraColor_ = true;
    bool isAutonumbering_ = false;
    bool isFiltered_ = true;
    int dataType_ = 0;
    bool defaultMonthYear_ = false;
    bool monthYearReadOnly_ = false;
    bool isSelector_ = false;
    bool isSecondary_ = false;
    bool isTertiary_ = false;
    bool dynamicWidth_ = false;
    bool isAutoComplete_ = false;
    bool canSelect_ = true;
    bool sortable_ = false;
    int sortedWay_ = 0;
    bool treeColumn_ = false;
    QImage treeIconNode_;
    QImage treeIconLeaf_;
    QString lookupField_;
    QString lookupDisplay_;
    QPointer<TDataSource> lookupSource_;
    qint64 keyValue_ = 0;
    bool keyNotFound_ = false;
    bool dialogPrepared_ = false;
    bool dialogRefreshed_ = false;     // the pick-list source was refreshed ...
    quint64 dialogRefreshPass_ = 0;    // ... in this painting of the grid
    std::vector<TQuorDBCachedKey> lookupCache_;
    std::unique_ptr<TFieldDataLink> ownLink_;
    std::unique_ptr<TQuorDBListDlg> pickList_;
    QSet<QString> reportedMissing_;  // display fields the list lacks, reported once
};

class TMyDBGridColumns : public TDBGridColumns {
public:
    explicit TMyDBGridColumns(TCustomDBGrid *grid) : TDBGridColumns(grid) {}
    TQuorDBColumn *QuorItems(int index) const { return static_cast<TQuorDBColumn *>(Items(index)); }
    TQuorDBColumn *Add() { return static_cast<TQuorDBColumn *>(TDBGridColumns::Add()); }

protected:
    TColumn *CreateColumn() override;
    // Nothing while the grid is loading; a change of the whole collection also fits the
    // grid's width to its columns.
    void Update(TColumn *Item) override;
};
