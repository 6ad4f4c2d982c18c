#pragma once
// TDECLFrm: the one main window of a run. The filing's document tree on the left ("Status
// UPLOAD" and its nodes), one page per tree node on the right holding the node's working table
// in a data grid (TDECLObj, table_pages.h), and the status page of the transmission. The top
// bar carries generation, validation, structure description, saving, the row buttons and the
// exit; the bottom the XML preview and the errors memo.
//
// Closing: the exit button "Esc", the Esc key and the window's own close all go through the
// close question (asked only when a table is modified: save / don't save / cancel) and then
// through Shutdown(), which runs once: the "Defaults.Ini" keys, the page objects, then the
// filing object's own end ("StructErr.txt", "STATUS.FDS").
//
// Generation and validation are defined in main_window_generation.cpp, the transmission
// actions in main_window_transmission.cpp.

#include "editforms/edit_form.h"
#include "decl/status_table.h"
#include "platform/data/memtable.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QTextBrowser;
class QTreeWidgetItem;
class QMenu;
class QSplitter;
class TDataSource;
class TDECL_FDSObj;
class TTransmissionClient;
class TDECLFrm;
class TDECLObj;
class TLabel;
class TPanel;
class TQuorActiveCombo;
class TQuorDBActiveCombo;
class TQuorDBActiveEdit;
class TQuorDBGlassButton;
class TQuorDBDataSource;
class TQuorDBGrid;
class TQuorGlassButton;
class TQuorRadioGroup;
class TQuorStringGrid;
class TQuorTabCtrl32;
class TQuorTabSheet;
class TQuorTreeView;
struct TDECLRec;

// The structure viewer opened by "Descriere#structura"; none installed: nothing opens.
using TStructureViewerHook = std::function<void(TDECLFrm &window, TDECL_FDSObj &filing)>;
TStructureViewerHook SetStructureViewerHook(TStructureViewerHook hook);

// The detail window opened by a grid's lookup button: the page object, the upper-cased
// field name, its text ("?" when empty) and its value as integer. None installed: nothing
// opens.
struct TDetailRequest {
    TDECLObj *Page = nullptr;
    QString FldName;
    QString Val;
    long long Code = 0;
    QString ColumnTitle;
};
using TDetailWindowHook = std::function<void(TDECLFrm &window, const TDetailRequest &request)>;
TDetailWindowHook SetDetailWindowHook(TDetailWindowHook hook);
// Opens the detail window through the hook.
void OpenDetailWindow(TDECLFrm &window, const TDetailRequest &request);

class TDECLFrm : public TQuorDBEditForm {
    Q_OBJECT
public:
    // Builds the window for CurrentDECL: pages from its node tree, the tree, the new-key
    // numbering of every node's table and the caption.
    explicit TDECLFrm(QWidget *owner = nullptr);
    ~TDECLFrm() override;

    // ---- public state ----
    bool UploadDisabled = false;
    // Set by whoever runs the message loop: Shutdown() then ends it.
    bool RunsMessageLoop = false;
    bool XMLPartial = false;
    bool XMLIncarcat = false;
    bool FMaximized = false;
    QString Cale;
    int TabPageCount = 1;
    int isApi = 2;
    // Key: node tag as three digits ("007").
    std::map<QString, std::unique_ptr<TDECLObj>> DECLItems;

    // ---- operations ----
    // The working table of a node tag; a missing one is told ("Nu gasesc in %s_TREE ...").
    TFDMemTable *TableOfTag(int tag);
    // The grid factory of the table pages and the detail window.
    TQuorDBGrid *CreateGrid(QMenu *aPopupMenu, const QString &ItemName, QObject *FRM, QWidget *Parinte,
                            TQuorDBDataSource *DS, std::function<void(TQuorDBGrid *)> aProcedure,
                            const QString &MasterCodeField);
    // The display field of a lookup field (nothing in the program calls it).
    QString GetDisplayField(const QString &FieldName) const;
    // The field a reference to the registered table `tableName` holds, as the writer finds the
    // row: the first field of the index its writer searches it by when the kind refers to it by
    // value (e-Factura's tax categories, by rate); the master code of a detail table (SAF-T's
    // analyses); otherwise the table's key.
    QString ReferenceField(const QString &tableName, TFDMemTable *table) const;
    // Whether a reference to the table holding 0 names a row (a rate of 0) rather than none.
    bool ReferenceZeroIsValue(const QString &tableName) const;
    // Restores the window's own layout (maximized, bottom heights from "Defaults.Ini"); once,
    // on the first show.
    void ReadChild() override;
    void WriteChild() override {}
    // Answers whether the window may close; asks when tables are modified.
    bool CloseQuery();
    // Saves the modified tables and says so; false, the error told, when one failed.
    bool SaveModifiedTables();
    // The end of the run; once. Answers the exit code (4 when the filing's own end failed).
    int Shutdown();
    bool ShutDown() const { return shutdown_; }
    int ExitCode() const { return exitCode_; }
    // The page object of the active table page, or none.
    TDECLObj *ActivePageObject() const;
    // The page showing a node tag, or none.
    TQuorTabSheet *PageOfTag(int tag) const;
    // The status page's edits from the status row.
    void RefreshStatus();

    // ---- handlers of this window ----
    void QuorDBEditFormShow();
    void TreeChange(QTreeWidgetItem *node);
    void TreeExpanding(QTreeWidgetItem *node, bool &allow);
    void TreeKeyPress(QChar key);
    void TabChange();
    void PTabResize();
    // The status page's panels in rows as wide as the page, so none is cut on a narrow window.
    void ArrangeStatusStrip();
    void BSaveClick();
    void BCloseClick();
    void BMaxClick();
    void BMinClick();
    void BConfigClick();
    void BConnectClick();
    void bAddClick();
    void bDelClick();
    void PopupNullPopup();
    void BTotalClick();
    // The new-record step of every working table: field 0 takes the new key, a master link 0.
    void NewRecord(TDataSet *table, long long key);

    // ---- handlers of generation, validation and transmission (main_window_actions.cpp) ----
    void BExportClick();
    void BValidClick();
    void BViewClick();
    void BErrorsClick();
    void BUploadClick();
    void BStareClick();
    void BDownloadClick();
    void BStergereClick();
    void QuorGlassButton1Click();
    void QuorGlassButton2Click();
    void LUrlClick();
    void eCateChange();
    void ErrorsDblClick();
    // The authority's error messages of the last download.
    QString ReadANAFErrors();
    void ResetTableIndexes();
    // Joins the SAF-T segment files; answers the cause when the join failed.
    QString MergeSegments();
    void ValidateAfterGenerate();
    // Validates the generated XML and puts the verdict, or why there is none, at the head of
    // the errors memo; answers the reason when the file could not be validated.
    QString ValidateIntoErrors();
    bool DeleteFileRetry(const QString &fileName);
    bool WaitForFile(const QString &fileName);
    void LoadTextRetry(QStringList &lines, const QString &fileName);
    void ShowResponse(const QString &text);
    void ApplyEFacturaResult(TTransmissionClient &client, bool unused);
    void ApplyETransportResult(TTransmissionClient &client, bool deletion);
    // The status row from "STATUS.FDS" again, before an action; a file that cannot be read, or
    // is gone since the run read or wrote it, gives false (told why) and the action stops. No
    // file ever (a new period) leaves the row made at load. A row an upload could not write
    // goes to the file first: false (told why) when it still cannot.
    bool ReloadStatus();
    // The local resets: the upload cleared, the state `stare`, written at once; false when
    // the row could not be changed or written (it is then as it was).
    bool ResetStatusRow(const QString &stare);
    // Writes what the run changed in the status row over the row "STATUS.FDS" holds now
    // (SaveStatusTable); false (told) when it could not be written.
    bool SaveStatus();
    // The environment chosen in a status combo, saved at once.
    void EnvironmentChosen(int index);
    // The folder of this run's work copies ("WEB$.xml"), private to the user.
    static QString WorkFolder();

    // ---- controls, named as the window's design names them ----
    TPanel *PTitlu = nullptr;
    TQuorGlassButton *BExport = nullptr;
    TQuorGlassButton *BValid = nullptr;
    TQuorGlassButton *BConfig = nullptr;
    TPanel *PMediu = nullptr;
    TPanel *PMediu1 = nullptr;
    TQuorDBActiveCombo *Testare1 = nullptr;
    TQuorGlassButton *BConnect = nullptr;
    TQuorGlassButton *BClose = nullptr;
    TQuorGlassButton *BSave = nullptr;
    TPanel *Panel15 = nullptr;
    TQuorDBGlassButton *bAdd = nullptr;
    TQuorDBGlassButton *bDel = nullptr;
    TPanel *Ver = nullptr;
    TQuorGlassButton *BHelp = nullptr;
    TPanel *Panel21 = nullptr;
    TQuorGlassButton *BMAx = nullptr;
    TQuorGlassButton *BMin = nullptr;
    TPanel *PBott = nullptr;
    QTextBrowser *WebBrowser = nullptr;
    TQuorGlassButton *BView = nullptr;
    TPanel *PErrors = nullptr;
    QPlainTextEdit *Errors = nullptr;
    TQuorGlassButton *BErrors = nullptr;
    TPanel *Panel1 = nullptr;
    TLabel *LUrl = nullptr;
    TPanel *Panel12 = nullptr;
    QLineEdit *eCate = nullptr;
    TPanel *PTop = nullptr;
    TPanel *PDebug = nullptr;
    TQuorActiveCombo *TipXML = nullptr;
    TQuorGlassButton *BTotal = nullptr;
    TPanel *PTree = nullptr;
    TQuorTreeView *Tree = nullptr;
    TPanel *LDisable = nullptr;
    TQuorRadioGroup *Raportare = nullptr;
    TPanel *PTab = nullptr;
    TQuorTabCtrl32 *Tab = nullptr;
    TQuorTabSheet *Status = nullptr;
    TQuorTabSheet *Nuda = nullptr;
    TPanel *PWait = nullptr;
    QMenu *PopupNull = nullptr;
    TDataSource *DSStatus = nullptr;
    // Status page.
    TPanel *PTopEfact = nullptr;
    TPanel *PInfoEFACT = nullptr;
    TQuorDBActiveEdit *IDI = nullptr;
    TQuorDBActiveEdit *DDI = nullptr;
    TPanel *PInfo4 = nullptr;
    TPanel *PMediu2 = nullptr;
    TQuorDBActiveCombo *Testare2 = nullptr;
    TPanel *PInfo1 = nullptr;
    TQuorGlassButton *BUpload = nullptr;
    TPanel *PInfo5 = nullptr;
    TQuorGlassButton *BStare = nullptr;
    TPanel *Panel2 = nullptr;
    TPanel *PDownLoad = nullptr;
    TQuorDBActiveEdit *IDD = nullptr;
    TQuorGlassButton *BDownload = nullptr;
    TPanel *PDel = nullptr;
    TQuorGlassButton *QuorGlassButton1 = nullptr;
    TPanel *PStergere = nullptr;
    TQuorDBActiveEdit *EUIT = nullptr;
    TQuorGlassButton *BStergere = nullptr;
    TPanel *PDelXML = nullptr;
    TQuorGlassButton *QuorGlassButton2 = nullptr;
    TPanel *PAfisare = nullptr;
    QTextBrowser *WebBrowser1 = nullptr;

protected:
    void DoShow() override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The tree and the bottom panels give way to the pages on a small window; the bottom
    // panels keep their share of the window's height (set by the stored heights and the
    // splitter) as the window is restored and maximized, never less than shows a line.
    void FitPanelsToWindow();
    // The bottom panels' heights as shares of the window's: taken when they are set.
    void KeepBottomShares();
    // The least heights that show a line of the preview and of the errors memo.
    int LeastErrorsHeight() const;
    int LeastBottomHeight() const;
    // The heights the bottom panels have in the maximized window, as written at the exit.
    std::pair<int, int> MaximizedBottomHeights() const;
    // The top bar's buttons side by side at any width: narrowed to their captions when the bar
    // is short of room.
    void FitTopBar();

private:
    void BuildTopBar();
    void BuildBottom();
    void BuildTop();
    void BuildStatusPage();
    void BuildTablePages();
    void BuildTree();
    void PrepareNewKeys();
    void ArrangeForKind();
    void ShowEnvironmentColours();
    QString StatusText(const QString &field) const;
    // Page of a tag among pages 1 to TabPageCount.
    TQuorTabSheet *PageForNode(int tag) const;
    void SetNodeEnabled(QTreeWidgetItem *node, bool enabled);
    // Posts every page's pending edit; a new row nothing was typed into is dropped instead.
    // A cell that refuses is shown again with what was typed, its page brought up.
    void PostPendingEdits();
    void ShowRefusedCell(TDECLObj &page);
    // Posts what is typed into the status page's edits into the status row.
    void PostStatusEdits();
    TDECLRec *NodeOfKeyField(const QString &fieldName);
    void EndMessageLoop();

    // Wiring of the generation and transmission controls (main_window_actions.cpp).
    void SetUpActions();
    // Before the pages: their lookup columns switch tables to their key index.
    void RememberWriterIndexes();
    // After an upload: the status row to disk, then the table files deleted. When the row
    // cannot be written it is rescued (RescueStatusRow).
    void SaveStatusThenDeleteTables();
    // The row an accepted action could not write is kept (statusRescue_, and the copy in
    // "Err_FDS") and the row reads "Err.FDS".
    void RescueStatusRow();
    // Writes a kept row, or this filing's copy in "Err_FDS" left by an earlier run, to
    // "STATUS.FDS" and drops the copy; false (told why and where the copy is) when it cannot
    // be read or written: the row then reads "Err.FDS". A copy is taken back once: one that
    // cannot be removed is marked and left alone from then on.
    bool TakeBackStatusRescue();
    // The rescue copy of this filing in "Err_FDS"; empty when its name is unusable.
    QString StatusRescueCopy() const;
    // The period folder relative to the data folder: whose row a rescue copy holds.
    QString RescueFiling() const;
    // Whether a copy found in "Err_FDS" holds this filing's row.
    bool RescueOfThisFiling(const TStatusRescue &rescue) const;
    // A copy taken back that cannot be removed: marked (takenBackCopy_, its fingerprint, and
    // the period folder's mark) so that it is never taken back again, and told once.
    void KeepTakenBackCopy(const QString &copy, const QString &why);
    bool CopyTakenBack(const QString &copy) const;
    // The status row an accepted action could not write, until it is written.
    std::optional<TStatusRescue> statusRescue_;
    QByteArray takenBackCopy_;
    // The index each working table had when the window was made: the one its writer reads by.
    std::map<TFDMemTable *, QString> writerIndexes_;
    QList<TQuorTabSheet *> tablePages_;
    bool shutdown_ = false;
    bool arrangingStatus_ = false;
    bool fittingTopBar_ = false;
    bool readChildDone_ = false;
    double bottShare_ = 0;    // PBott's height over the room below the top bar; 0 until set
    double errorsShare_ = 0;  // PErrors' height over PBott's
    bool packetSizeRead_ = false;  // the packet size shown came from the settings
    int exitCode_ = 0;
};

// Cuts everything up to and including the alias and the character after it from a key
// field's name: "CODEF_INVOICELINE" with alias "EF" gives "INVOICELINE".
QString ElementOfKeyField(const QString &fieldName, const QString &alias);
// The smallest key (field 0) of a table, or `floor` when every key is higher; the table's
// cursor does not move.
long long LowestKey(TFDMemTable &table, long long floor);

// The numbering of new rows, one rule for the table pages and the detail window: before every
// insert the counter drops to the lowest key in use (rows another window added count too) and
// the new row takes the counter minus one, so no two windows give the same key. `counter`
// answers the counter to use, or none to refuse the row (silently); `fill` writes the key into
// the new row. Answers the table's handlers it replaced.
struct TNewKeyHandlers {
    TDataSet::TDataSetNotify BeforeInsert;
    TDataSet::TDataSetNotify OnNewRecord;
};
TNewKeyHandlers BindNewKeys(TFDMemTable *table, std::function<long long *()> counter,
                            std::function<void(TDataSet *, long long key)> fill);
