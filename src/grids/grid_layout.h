#pragma once
// The user's layout of a data grid's columns (order, widths, visibility, groups, sort, titles,
// notes, bold and alignment choices, display formats, colours), kept in the configuration
// store under ConfigDir + SaveName, and the configuration mode in which the user changes it.
//
// One TQuorGridLayout lives as a child of its grid (GridLayout(grid) finds or makes it).
// Rows are keyed "<Parent>@<grid name>@<field name>"; the parent is "Grid" for the grid's own
// layout and "View" when a search form reads or writes it.

#include "core/colors.h"
#include "core/persistence.h"

#include <QHash>
#include <QSet>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QMenu;
class TQuorDBCustomGrid;
class TQuorDBColumn;
class TQuorTouchButton;

// The right that lets a user change a grid's layout in configuration mode.
inline constexpr const char *ConfigGridRight = "CONFIGGRILE";
// Colour of the configuration button while configuration mode is on.
inline constexpr TColor ConfigOnColor = 0x0075D283;

// ConfigDir-relative file name of a grid's layout: MasterName unless it is "?", else
// FrmName_GridName_DocName. Empty, with a trace line, when the name would leave the folder
// (a path separator or "..").
QString GridLayoutSaveName(const QString &FrmName, const QString &GridName, const QString &DocName,
                           const QString &MasterName);

class TQuorGridLayout : public QObject, public IQuorPersistent {
    Q_OBJECT
public:
    using TOnDoConfigEvent = std::function<void(TQuorDBCustomGrid *Sender)>;
    // The column chooser of the search forms (f: opened from a search form's menu).
    using TShowSelCol = std::function<void(TQuorDBCustomGrid *Grid, bool f)>;

    explicit TQuorGridLayout(TQuorDBCustomGrid *grid);
    TQuorDBCustomGrid *Grid() const { return grid_; }

    QString SaveName;
    bool ConfigState = false;
    QPointer<TQuorTouchButton> BConfig;
    QPointer<QMenu> PopupConfig;
    QPointer<QMenu> OldPopup;
    // The menu a right click on the grid opens (none: no menu).
    QPointer<QMenu> PopupMenu;
    TOnDoConfigEvent OnStartConfig, OnStopConfig;
    static TShowSelCol &ShowSelCol();
    // Saves the configuration of the search form that owns the grid (after the chooser was
    // opened from a search form's menu).
    static std::function<void(TQuorDBCustomGrid *Grid)> &SaveSearchFormConfig();

    void InitConfig(const QString &FrmName, const QString &DocName, const QString &MasterName);
    void InitRunTimeConfig(const QString &FrmName, const QString &DocName, const QString &MasterName);

    // IQuorPersistent: ReadObj / WriteObj under "Grid", errors swallowed.
    void ReadObj(IQuorReader *Reader) override;
    void WriteObj(IQuorWriter *Writer) override;
    // Throw on an unreadable value; the read stops there.
    void ReadChildObj(const QString &ParentKey, IQuorReader *Reader) override;
    void WriteChildObj(const QString &ParentKey, IQuorWriter *Writer) override;

    // The whole file ConfigDir + SaveName; errors swallowed. False when nothing was done.
    bool ReadLayout();
    // False when nothing was written; a write that failed is told to the user.
    bool WriteLayout();

    // The configuration button stays in the grid's top left corner (the grid may have moved).
    void PlaceConfigButton();

    void StopConfig();
    void BConfigClick();
    void AratacoloaneClick(int senderTag = 0);
    void BoldTileClick() { SetAllTitles(true, 1); }
    void UnboldTileClick() { SetAllTitles(true, 0); }
    void LeftTileClick() { SetAllTitles(false, 1); }
    void CenterTileClick() { SetAllTitles(false, 0); }
    void ImportconfigurariClick();
    void DelconfigurariClick();
    void FixedColorClick();
    void ColorClick();
    void AllColorsClick();
    void CfgColumnMoved(int FromIndex, int ToIndex);

    void AscundeColoana(const QString &Nume);
    void AscundeColoanaIdx(int index);
    void ArataColoana(const QString &Nume);
    void ArataColoanaIdx(int index);
    void ShowHideColoana(const QString &Nume, bool Vizibila);
    void ReorderColumns();
    void ResetVisibleColls();

    // Design values recorded at each read.
    struct TColumnDesign {
        int OldColBold = 0, OldTitluBold = 0, OldTitluLeft = 0;
        QString OldObservatii;
        int SavedWay = 0;        // sort way read, applied after the reordering
        bool ForceColor = false;  // write the colours even when they equal the design ones
    };
    TColumnDesign &Design(const TQuorDBColumn *column) { return design_[column]; }

private:
    void NameLayout(const QString &FrmName, const QString &DocName, const QString &MasterName);
    void MakeConfigButton();
    void MakePopupConfig();
    void ReadColumn(TQuorDBColumn *column, const QString &ParentKey, IQuorReader *Reader);
    void WriteColumn(TQuorDBColumn *column, const QString &ParentKey, IQuorWriter *Writer);
    void SetAllTitles(bool bold, int value);
    void SetTitleControlsActive(bool starting);
    void FinishInit();
    // The selector and group bookkeeping of a column move.
    void MoveAcrossSelector(int FromIndex, int ToIndex);

    TQuorDBCustomGrid *grid_;
    QHash<const TQuorDBColumn *, TColumnDesign> design_;
    QSet<const TQuorDBColumn *> activeBeforeConfig_;  // compared only, never followed
};

// The grid's layout object, made on first use.
TQuorGridLayout *GridLayout(TQuorDBCustomGrid *grid);
