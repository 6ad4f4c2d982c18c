#pragma once
// Small program-wide records of the framework: a form's button list with the saved enabled
// states, the global name/value token list, the working period, the pixel metrics table, the
// designer's resize hit test and the text-drawing wrapper.

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>

class QPainter;

// --- Button list ----------------------------------------------------------------------------

struct TQuorButtonInfo {
    QPointer<QWidget> Button;  // not owned; clears itself when the button is destroyed
    bool Enabled = false;
};

// Indexes 0 to 8192, as the fixed array it replaces.
inline constexpr int QuorButtonArrayHigh = 8192;

class TQuorButtonList {
public:
    TQuorButtonList() = default;
    TQuorButtonList(const TQuorButtonList &) = delete;
    TQuorButtonList &operator=(const TQuorButtonList &) = delete;

    // Appends an entry; a full list grows by 16 entries. Throws std::out_of_range past the
    // last index.
    void Add(QWidget *AButton, bool AEnabled);
    // Clears the button of the entry (the entry stays); an index at or past Count does nothing.
    void Delete(int Index);

    int Count() const { return FCount; }
    int Capacity() const { return FCapacity; }
    QWidget *GetButton(int Index) const;        // nullptr at or past Count
    bool GetEnabled(int Index) const;           // false at or past Count
    void SetEnabled(int Index, bool Value);     // nothing at or past Count

private:
    bool InList(int Index) const { return Index >= 0 && Index < FCount; }

    std::unique_ptr<TQuorButtonInfo[]> FArray;
    std::uint16_t FCount = 0;
    std::uint16_t FCapacity = 0;
};

// --- Token list -------------------------------------------------------------------------------

class EParsingTokensError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Lines "name=value"; names compare without regard to case; the order is the order of adding.
class TCstParsingTokens {
public:
    // The name is AItem, or "<<" + AItem + ">>" with Mark. Throws EParsingTokensError
    // ("TCstParsingTokens.Add: Item already exists!") when a line has that name.
    void Add(const QString &AItem, const QString &AValue, bool Mark = false);
    // Deletes the line named as in Add; a missing name does nothing.
    void Del(const QString &AItem, bool Mark = false);
    void Clear() { FItems.clear(); }

    // Empty when the name is missing.
    QString GetItemValue(const QString &AItem) const;
    // Appends the line when the name is missing (also with an empty value, "AItem="), else
    // replaces its value; an empty value deletes an existing line.
    void SetItemValue(const QString &AItem, const QString &AValue);
    // The name part of the line; empty for an index outside the list.
    QString GetItems(int Index) const;
    int Count() const { return static_cast<int>(FItems.size()); }

    // Every occurrence of each name of ParsingTokens, in any case, replaced by its value,
    // line by line in order. Nothing while ParsingTokens does not exist.
    static void ReplaceTokens(QString &ATarget);

private:
    qsizetype IndexOfName(const QString &name) const;

    QStringList FItems;
};

// The program-wide token list; nullptr outside InitializeSharedRecords/FinalizeSharedRecords.
extern TCstParsingTokens *ParsingTokens;

// The program dropped its database connection: forms hide their working panels and the edit
// forms open their navigator's Exit button. Set by the host; nothing in this program sets it.
extern bool AutoDisconnected;

// --- Working period and metrics ---------------------------------------------------------------

// The period typed dates are completed from; 0 until someone sets it.
extern int WorkingMonth;
extern int WorkingYear;
// The names the filing code knows them by.
inline int &WorkMonth = WorkingMonth;
inline int &WorkYear = WorkingYear;

// Entries 1 to 50: entry n is n pixels. Entry 0 is not used.
extern std::array<int, 51> ScaledMetrics;

// Program start: fills ScaledMetrics, then makes ParsingTokens. Program end: frees it.
void InitializeSharedRecords();
void FinalizeSharedRecords();

// --- Drawing and the designer -----------------------------------------------------------------

// The grid font is 8 points.
void SetGridFontSize(QWidget *Grid, QFont &Font);

// Non-client hit-test codes.
inline constexpr int HTNOWHERE = 0;
inline constexpr int HTCLIENT = 1;
inline constexpr int HTCAPTION = 2;
inline constexpr int HTLEFT = 10;
inline constexpr int HTRIGHT = 11;
inline constexpr int HTTOP = 12;
inline constexpr int HTTOPLEFT = 13;
inline constexpr int HTTOPRIGHT = 14;
inline constexpr int HTBOTTOM = 15;
inline constexpr int HTBOTTOMLEFT = 16;
inline constexpr int HTBOTTOMRIGHT = 17;

// The resize zone of a control being designed under a point: corners and edges up to 10
// pixels (a third of the side for small controls) size it, anywhere else answers HTCAPTION
// so that dragging moves it. `Bounds` is the control in the point's coordinates.
int DesignHitTest(const QRect &Bounds, const QPoint &Point);
// The same for a widget and a point in global (screen) coordinates.
int DesignNCHitTest(const QWidget *Control, const QPoint &ScreenPoint);

// Text layout flags of the platform's DrawText.
inline constexpr unsigned DT_TOP = 0x0;
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;      // with DT_SINGLELINE only
inline constexpr unsigned DT_BOTTOM = 0x8;       // with DT_SINGLELINE only
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_EXPANDTABS = 0x40;
inline constexpr unsigned DT_NOCLIP = 0x100;
inline constexpr unsigned DT_CALCRECT = 0x400;   // measure into Rect, draw nothing
inline constexpr unsigned DT_NOPREFIX = 0x800;   // "&" is a plain character
inline constexpr unsigned DT_HIDEPREFIX = 0x100000;  // "&" marks nothing visible

// Draws Text into Rect with the painter's font and pen; "&x" underlines x unless DT_NOPREFIX
// or DT_HIDEPREFIX. Answers the text's height (with DT_VCENTER or DT_BOTTOM: the distance
// from Rect's top to the text's bottom). DT_CALCRECT draws nothing and sets Rect to the
// text's size from its top-left corner; with DT_WORDBREAK the text wraps at Rect's width.
int DrawTextInRect(QPainter &DC, const QString &Text, QRect &Rect, unsigned Format);
