#pragma once
// The on-screen pads of touch-screen mode: one window class with four faces chosen by its tag
// (1 numeric pad, 2 date/time pad, 3 search pad, any other value the full keyboard), and the
// data-aware variant that edits one field of a data set.
//
// A pad collects no text itself: each key goes to a target control as a key event, a
// character as a key press with its text, a navigation key as a key press without text. While
// the pad is open the target sits in the pad's top panel with a large font; it goes back when
// the pad closes. Without a target the pad types into a hidden buffer edit whose text the
// caller gets back.
//
// Entry points:
//   TFrmAlphaKeys::Execute      plain pads (active edits, pick list, hour and minute entry);
//   TFrmDBAlphaKeys::ExecuteDB  a pad for a field (the grid's touch entry, data-aware edits,
//                               the search forms' grid and filter pair);
//   InstallAlphaKeys            routes the active edits' on-screen keyboard to Execute.
// The six windows are made on first need and kept; FreeAlphaKeysWindows frees them. Each keeps
// its size and place under its save name ("FrmSearchPad", "FrmNumPad", "FrmAlphaKeys",
// "FrmDateKeys"; the data-aware and the plain pad of a kind share one), read at every opening.

#include "controls/forms/kept_form.h"
#include "core/colors.h"
#include "platform/data/value.h"

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QRect>

class QCalendarWidget;
class QDateEdit;
class QDateTime;
class QLabel;
class QTimeEdit;
class TDataSource;
class TField;
class TPanel;
class TQuorActiveEdit;
class TQuorForm;
class TQuorGlassButton;
class TQuorMovePanel;

// The colour of the active output while a pad is open.
inline constexpr TColor PadMarkColor = 0x80C27C;

// Faces by tag.
inline constexpr int PadNumericTag = 1;
inline constexpr int PadDateTag = 2;
inline constexpr int PadSearchTag = 3;
inline constexpr int PadKeyboardTag = 990;

// The text that asks Execute for the search pad.
inline const QString PadSearchText = QStringLiteral("%SEARCH%");

class TFrmAlphaKeys : public TQuorKeptForm {
    Q_OBJECT
public:
    explicit TFrmAlphaKeys(QWidget *owner = nullptr);
    ~TFrmAlphaKeys() override;

    // The plain pad. aDataText "%SEARCH%" asks for the search pad; without a target it is the
    // starting text and receives the typed text on mrOk. Returns the modal result; 0 when the
    // pad was already open (a pad does not open over itself).
    static int Execute(const QString &Titlu, bool Parola, bool Numeric, QWidget *aAlignControl,
                       QWidget *aFilterControl, QString &aDataText, TQuorForm *aForm, const QString &aMask);

    // The face's tag (the component tag).
    int Face() const;
    // The button or panel of that name (nullptr when there is none).
    TQuorGlassButton *Key(const QString &name) const;

    // Show-time setup, key layout, closing (the window's show, resize and close handling).
    void ShowTimeSetup();
    void LayoutKeys();
    void CloseSetup();

    // Key handlers.
    void KeyClick(TQuorGlassButton *key);  // every character key, Enter, Back and Esc
    void SendKeyDown(int virtualKey);
    void DelClick();
    void CapsClick();
    void ShiftClick();
    void HourClick();
    void MinuteClick();
    void StepHour(int delta);
    void StepMinute(int delta);

    // Hooks of the data-aware variant (nothing here).
    virtual void DoEnterKey() {}
    virtual void DoGrila() {}
    virtual void DoFiltru() {}
    virtual void DoFindCol() {}
    virtual void DoSort() {}

    // Fields.
    int LastW = 0;
    int LastH = 0;
    bool CapsOn = false;
    bool ShiftOn = false;
    QPointer<QWidget> OldParent;
    QFont OldFont;
    QRect OldSize;
    int OldAnchors = 0;
    bool OldVisible = false;
    bool SkipCalendar = false;
    bool KOptiuniShadows = false;
    QPointer<TQuorForm> ClientForm;
    bool Clona = false;
    bool Centrat = false;
    bool TimeVisible = false;
    bool SearchStyle = false;
    bool PasswordStyle = false;
    bool DBStyle = false;
    QPointer<TDataSource> DataSource;
    QString DataField;
    QPointer<QWidget> AlignControl;
    QPointer<QWidget> FilterControl;
    QPointer<QWidget> OutPutControl;
    QPointer<QWidget> OutPutControlPrim;
    QPointer<QWidget> OutPutControlSec;
    TColor OldAlignColor = clWindow;
    TColor OldFilterColor = clWindow;
    int Ora = 0;
    int Minut = 0;
    int CazCuloare = 0;

    // Components.
    TPanel *PTop = nullptr;
    TPanel *PBuffer = nullptr;
    TQuorActiveEdit *JALON = nullptr;
    TPanel *PButt = nullptr;
    TQuorMovePanel *PAlphaPad = nullptr;
    TQuorMovePanel *PNumPad = nullptr;
    TPanel *PDatePick = nullptr;
    TPanel *PDateTime = nullptr;
    TPanel *PEditDT = nullptr;
    TPanel *PPick = nullptr;
    QDateEdit *XD = nullptr;
    QTimeEdit *XT = nullptr;
    QCalendarWidget *DatePad = nullptr;
    TPanel *PTime = nullptr;
    TPanel *POraMin = nullptr;
    TPanel *POrax = nullptr;
    TPanel *PMinx = nullptr;
    TPanel *Panel19 = nullptr;
    TPanel *PBut = nullptr;
    TPanel *pFenta = nullptr;

protected:
    // Every opening: the stored size and place, then the face's setup.
    void DoShow() override;
    // The date written to the field on Enter of a data-aware date pad.
    QDateTime PadDateTime() const;
    void SetOra(int value);
    void SetMinut(int value);
    // Answers a carriage return typed into the buffer edit (as Enter) and the date pickers'.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void SendChar(QWidget *control, QChar c);
    // The pad's result when it closed: the base form's.
    bool ValidateWorkingMonth();
    void PlacePad();
    void TakeAlignControl();
    void ReturnAlignControl();
    void PrepareDates();

    QHash<QString, TQuorGlassButton *> keys_;

private:
    void MakeTop();
    void MakeKeyboard();
    void MakeNumPad();
    void MakeDatePad();
    TQuorGlassButton *MakeKey(QWidget *parent, const QString &name, const QString &caption, int tag, int kind,
                              int modalResult, int fontPixels, int tipBulina);
    void PlaceKey(TQuorGlassButton *key, int &column, int row, int x0, int w, int h);
    void LayoutKeyboard();
    void LayoutNumPad();
    void LayoutSearchPad();
    void LayoutDatePad();
};

class TFrmDBAlphaKeys : public TFrmAlphaKeys {
    Q_OBJECT
public:
    using TFrmAlphaKeys::TFrmAlphaKeys;

    // The data-aware pad: numeric for integer, float and BCD fields, the date pad for date and
    // date-time fields (CereOra asks for a time too), the keyboard otherwise. With a filter
    // control it works in the search style (aDataText "A" enables Adaug, "D" Detalii). Returns
    // the modal result: 1 Enter, 2 Esc, 6 Adaug, 14 Detalii, 0 when it did not open (the data
    // set is not editing, inserting or setting a key, or the pad is already open). With a
    // buffer edit, aDataText receives the buffer's text on mrOk.
    static int ExecuteDB(bool Parola, int aCazCuloare, QWidget *aAlignControl, QWidget *aFilterControl,
                         TDataSource *aDataSource, const QString &aDataField, QString &aDataText, TQuorForm *aForm,
                         bool CereOra, const QString &Capt);

    void DoEnterKey() override;
    void DoGrila() override;
    void DoFiltru() override;
    void DoFindCol() override;
    void DoSort() override;

private:
    void MarkOutputs(bool primary);
};

// Routes the active edits' and the pick list's on-screen keyboard to the pads.
void InstallAlphaKeys();
// Frees the kept pad windows (program end; tests).
void FreeAlphaKeysWindows();
// The kept window under a save name ("FrmSearchPad", "FrmNumPad", "FrmAlphaKeys",
// "FrmDateKeys"), plain or data-aware; nullptr until made.
TFrmAlphaKeys *KeptPadWindow(const QString &saveName, bool dataAware);
