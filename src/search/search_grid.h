#pragma once
// TQuorDBSearchGrid: the read-only grid of the search forms. Keys typed into it build a search
// text that puts the view on the nearest row of the search column (the first data column);
// the text shows in that column's title cell, green-grey while the row matches and red when
// no row begins with it. Left/Right shorten or complete it by a character, Ctrl with them by
// a word. The view is sorted by the search column.

#include "grids/db_grid.h"

#include <QString>
#include <functional>

class TQuorDBSearchGrid : public TQuorDBGrid {
    Q_OBJECT
public:
    // The search form's grid carries this tag.
    static constexpr int SearchGridTag = 101;

    explicit TQuorDBSearchGrid(QWidget *parent = nullptr);

    bool SearchAlways = false;
    bool ChangeCase = true;
    const QString &SearchText() const { return search_; }
    virtual void SetSearchText(const QString &value);
    QString LastSearchText;
    bool OkToChoose() const { return okToChoose_; }
    bool ExactMatch() const { return exactMatch_; }
    // Grid column of the search column (fixed columns + indicator); its data column is one less.
    int SearchColumn() const { return searchColumn_; }
    std::function<void(TDataSet *dataSet)> BeforeRefreshView;

    // The link's data set; nullptr when there is none.
    TDataSet *SearchDataSet() const;
    // 1-based position of the search text in Text (both upper-cased); 0 when absent.
    int SearchPos(const QString &Text) const override;
    // Refresh-button action: reopen on the same row and filter again.
    void RefreshRecords();
    void RefreshButtonClick() override;
    // Sorts the view ascending on the search column's field.
    void SortOnSearchColumn();
    void SetNewFixedCols(int value) override;

    void KeyDown(int &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;

protected:
    void DrawCell(int ACol, int ARow, const TRect &ARect, TGridDrawState AState) override;
    void LinkActive(bool Value) override;
    // A column moved into or out of the search position: the view follows the new search column.
    void ColumnMoved(int FromIndex, int ToIndex) override;
    void EditingChanged() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    TField *SearchField() const;
    QString SearchFieldText() const;
    void RepaintSearchCells();
    void TypeChar(QChar ch);

    QString search_;
    bool exactMatch_ = false;
    bool okToChoose_ = false;
    bool caseInsensitive_ = true;
    int searchColumn_ = 1;
    bool inLinkActive_ = false;
};
