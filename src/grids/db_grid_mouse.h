#pragma once
// What the data grid keeps between pointer events: the title pressed last, the cell released
// last and whether that release fell in a title's notes zone, the hint panel's cell, and the
// drag scrolling that a left press below the titles starts (timer 2 of the grid). Also the
// hooks the grid's pointer paths call into layers above it.

#include "platform/widgets/grids.h"

#include <QPoint>
#include <QString>
#include <functional>

class TColumn;
class TDataSource;
class TQuorStringGrid;
class TTimer;

struct TGridMouseState {
    TColumn *lastMouseDownColumn = nullptr;     // title of the last left press
    TGridCoord lastMouseDownCell{-1, -1};       // cell of the last release
    int lastMouseDownX = 0;
    bool lastMouseDownColumnIsObs = false;      // that release fell in the title's notes zone
    int hintCol = -1;                           // WTXTCol
    int hintRow = -1;                           // WTXTRow
    TTimer *dragTimer = nullptr;                // made with the grid, off until a drag
    bool startScrolling = false;                // FStartScrolling
    bool isColMoving = false;                   // FIsColMoving
    bool allreadyMoveCol = false;               // FAllreadyMoveCol
    QPoint pointer;                             // the pointer as the last mouse event saw it
    TShiftState pointerShift;
    bool skipLeftChangeG = false;               // guards of the scroll coupling with the
    bool skipLeftChangeF = false;               // filter row
};

// Width of a title's notes zone at its right edge.
inline constexpr int TitleNotesZone = 30;
// Interval of the drag-scrolling timer.
inline constexpr int DragScrollInterval = 50;
// The panel's colour under a cell whose text does not fit.
inline constexpr unsigned HintPanelColor = 0x80FF80;

// Opening the record behind a lookup code, replaceable (lookup source, the field name passed
// on, the code). Without a hook the lookup source's data module opens it (IQuorLookupView).
using TGridShowRecordHook = std::function<void(TDataSource *LookupSource, const QString &FieldName, qint64 Code)>;
TGridShowRecordHook SetGridShowRecordHook(TGridShowRecordHook hook);
const TGridShowRecordHook &GridShowRecordHook();

// The condition editor of a filter cell (Alt+F1 in the filter row): given the filter row, the
// column's caption and its filter kind, it answers the condition the user built, or an empty
// text when cancelled. The search forms install it.
using TEditMiniFilterHook = std::function<QString(TQuorStringGrid *FilterGrid, const QString &Caption, int DataType)>;
TEditMiniFilterHook SetEditMiniFilterHook(TEditMiniFilterHook hook);
