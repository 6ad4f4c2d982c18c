#pragma once
// Walking the filing's grids as a user does: the cell editor that a move with the keys shows,
// and the drill-down from the ledger to the first transaction's lines.

#include "asrun/driven_program.h"

#include <QList>
#include <QPoint>

#include <optional>

inline const QString kMain = QStringLiteral("DECLFrm");
inline const QString kDetail = QStringLiteral("DECLDetFrm");

// The grid's editor once it stands right of `from` (a move with the keys lands there); of two
// windows of one name, the editor of either that stands there.
inline std::optional<TMappedWidget> EditorRightOf(const TDrivenProgram &program, const QString &editor,
                                                  const QString &window, int from) {
    std::optional<TMappedWidget> found;
    WaitUntil(
        [&] {
            for (const TMappedWidget &widget : program.Widgets())
                if (widget.Name == editor && widget.Window == window && widget.Rect.left() > from)
                    found = widget;
            return found.has_value();
        },
        20000);
    return found;
}

// The left edge of the cell editor on the grid's first row (the windows behind keep theirs
// elsewhere); -1 while none stands there.
inline int FirstRowEditorLeft(const TDrivenProgram &program, const TMappedWidget &grid) {
    int left = -1;
    for (const TMappedWidget &widget : program.Widgets())
        if (widget.Name == QLatin1String("Inplace_Grid") && widget.Window == kDetail &&
            grid.Rect.contains(widget.Rect.center()) && widget.Rect.top() < grid.Rect.top() + 40)
            left = widget.Rect.left();
    return left;
}

// A drill-down opens on a cell a user can type into, chosen once the window shows: its editor
// within `grid`'s first row, awaited so that the walk's own clicks and keys come after that
// choice (on a slow build they could come before it and be moved by it).
inline void WaitForOpeningEditor(const TDrivenProgram &program, const TMappedWidget &grid) {
    WaitUntil([&] { return FirstRowEditorLeft(program, grid) >= 0; }, 20000);
}

// Whether the grid's editor of that name stands within `grid` now.
inline bool EditorWithin(const TDrivenProgram &program, const QString &editor, const QString &window,
                         const TMappedWidget &grid) {
    for (const TMappedWidget &widget : program.Widgets())
        if (widget.Name == editor && widget.Window == window && grid.Rect.contains(widget.Rect.center()))
            return true;
    return false;
}

// The first row's key cell (read-only: no editor) clicked, then Right column by column until
// the editor stands `steps` columns right of it. The editor is awaited gone after the click:
// the one shown before it would be taken for the first move's on a slow build.
inline std::optional<TMappedWidget> EditFirstRowAfter(const TDrivenProgram &program, const TMappedWidget &grid,
                                                      const QString &editor, const QString &window, int steps) {
    if (!program.ClickAt(grid.Rect.topLeft() + QPoint(50, 26)) ||
        !WaitUntil([&] { return !EditorWithin(program, editor, window, grid); }, 20000))
        return std::nullopt;
    std::optional<TMappedWidget> found;
    int from = grid.Rect.left();
    for (int step = 0; step < steps; ++step) {
        if (!program.Key(QStringLiteral("Right")))
            return std::nullopt;
        found = EditorRightOf(program, editor, window, from);
        if (!found)
            return std::nullopt;
        from = found->Rect.left();
    }
    return found;
}

// The widget of that name in the `index`th of `count` drill-down windows, once there are
// `count` of them (a window's widgets follow the windows' order in the map); empty when not.
inline std::optional<TMappedWidget> InDetail(const TDrivenProgram &program, const QString &name, int index,
                                             int count) {
    QList<TMappedWidget> found;
    WaitUntil(
        [&] {
            found.clear();
            for (const TMappedWidget &widget : program.Widgets())
                if (widget.Name == name && widget.Window == kDetail)
                    found << widget;
            return found.size() == count;
        },
        20000);
    if (found.size() != count || index < 0 || index >= count)
        return std::nullopt;
    return found[index];
}

// From the filing's tree (its fourth node, the ledger) down to the first transaction's lines:
// the ledger's "det_journal", the journal's "det_transaction", the transaction's
// "det_transactionline", each a drill-down window over the one before. Answers the grids of
// the levels opened, journals first: fewer than three when a step failed.
inline QList<TMappedWidget> DrillDownToFirstLines(const TDrivenProgram &program, const TMappedWidget &tree) {
    QList<TMappedWidget> grids;
    if (!program.ClickAt(tree.Rect.topLeft() + QPoint(60, 9)))
        return grids;
    for (int node = 0; node < 3; ++node)
        if (!program.Key(QStringLiteral("Down")))
            return grids;
    std::optional<TMappedWidget> ledger;
    WaitUntil(
        [&] {
            for (const TMappedWidget &widget : program.Widgets())
                if (widget.Name == QLatin1String("Grid_GENERALLEDGERENTRIES") && widget.Window == kMain)
                    ledger = widget;
            return ledger.has_value();
        },
        20000);
    if (!ledger)
        return grids;
    std::optional<TMappedWidget> lookup =
        EditFirstRowAfter(program, *ledger, QStringLiteral("Inplace_Grid_GENERALLEDGERENTRIES"), kMain, 4);
    for (int level = 1; level <= 3; ++level) {
        if (!lookup || !program.Click(*lookup) ||
            !WaitUntil([&] { return program.WindowCount(kDetail) == level; }, 20000))
            return grids;
        const std::optional<TMappedWidget> grid = InDetail(program, QStringLiteral("Grid"), level - 1, level);
        if (!grid)
            return grids;
        grids << *grid;
        WaitForOpeningEditor(program, *grid);
        if (level == 1) {
            lookup = EditFirstRowAfter(program, *grid, QStringLiteral("Inplace_Grid"), kDetail, 5);
        } else if (level == 2) {
            if (!program.ClickAt(grid->Rect.topLeft() + QPoint(50, 26)) || !program.Key(QStringLiteral("End")))
                return grids;
            lookup = EditorRightOf(program, QStringLiteral("Inplace_Grid"), kDetail, grid->Rect.center().x());
        }
    }
    return grids;
}

// The drill-down maximized with its "BMAx" button: its grid once it stands wider than 1100
// points, nothing when it never does. A click made while the window still opens may be
// dropped: clicked again, as a user does, until the window is maximized.
inline std::optional<TMappedWidget> MaximizedGrid(const TDrivenProgram &program, const TMappedWidget &maximize) {
    std::optional<TMappedWidget> grid;
    const auto wide = [&] {
        for (const TMappedWidget &widget : program.Widgets())
            if (widget.Name == QLatin1String("Grid") && widget.Window == kDetail && widget.Rect.width() > 1100) {
                grid = widget;
                return true;
            }
        return false;
    };
    for (int click = 0; click < 4 && !grid; ++click) {
        if (!program.Click(maximize))
            return std::nullopt;
        WaitUntil(wide, 5000);
    }
    return grid;
}

// The drill-down's widget of that name under `grid` once it shows (an empty place when it never
// does), the newest of them when several do.
inline TMappedWidget UnderGrid(const TDrivenProgram &program, const TMappedWidget &grid, const QString &name) {
    TMappedWidget found;
    WaitUntil(
        [&] {
            for (const TMappedWidget &widget : program.Widgets())
                if (widget.Name == name && widget.Window == kDetail && widget.Rect.top() > grid.Rect.bottom())
                    found = widget;
            return !found.Rect.isEmpty();
        },
        20000);
    return found;
}
