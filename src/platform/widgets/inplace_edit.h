#pragma once
// The grid's in-place editor: a borderless one-line edit that the grid places over its current
// cell. It reads the cell through the grid (GetEditText, GetEditMask, GetEditLimit), hands every
// change back (SetEditText), asks the grid before each change (CanEditModify) and gives the
// grid the keys that move between cells. Edit masks follow the platform: the edit shows blank
// places in the mask's blank character and Text() reads them as spaces, so an untouched
// "99.99.9999" reads "  .  .    " (MaskedEditText).
//
// Keys arrive as on the platform: KeyDown (virtual key, shift state), then KeyPress with the
// typed character, each handing the key to the grid first where the platform does.
//
// TInplaceEditList adds the edit styles: a drop-down list button (esPickList) with its popup
// list, and an ellipsis button (esEllipsis) that raises OnEditButtonClick.

#include "platform/widgets/canvas.h"
#include "platform/widgets/grids.h"

#include <QLineEdit>
#include <QListWidget>
#include <QStringList>
#include <functional>

class QMouseEvent;

class TInplaceEdit : public QLineEdit {
    Q_OBJECT
public:
    // A child of the grid, which owns it.
    explicit TInplaceEdit(TCustomGrid *grid);
    ~TInplaceEdit() override;

    TCustomGrid *Grid() const { return grid_; }

    QString EditMask() const { return editMask_; }
    void SetEditMask(const QString &mask);
    // The platform's text: with a mask, literals kept and blank places as spaces.
    QString Text() const;
    void SetText(const QString &value);
    // Nothing typed in a masked edit (or an empty plain one).
    bool IsBlank() const;
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int value);  // 0: no limit
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value) { setReadOnly(value); }
    TFont Font() const;
    void SetFont(const TFont &value);
    QColor Color() const { return color_; }
    void SetColor(const QColor &value);

    void SelectAll();
    void Deselect();
    int SelStart() const;
    int SelLength() const;

    // Places the editor on a cell's rectangle and shows it; takes the focus when the grid has it.
    void Move(const TRect &loc);
    // Reads the grid's current cell into the editor (text, mask, limit).
    virtual void UpdateContents();

    // Keys, as the platform delivers them.
    virtual void KeyDown(int &Key, TShiftState Shift);
    virtual void KeyPress(QChar &Key);
    // Types a character as if it came from the keyboard (the grid opens the editor with it).
    void TypeChar(QChar ch);

protected:
    // After the editor moved or was resized.
    virtual void BoundsChanged();
    // Paints the editor; the base paints the edit (TInplaceEditList: and its button).
    virtual void PaintWindow(QPaintEvent *event);
    // EM_SETSEL: every selection change passes here; overriding without calling the base
    // keeps the selection.
    virtual void SetSel(int Start, int Length);
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void Click();
    virtual void DblClick();
    // The edit's own handling of a key-down (caret, Delete, Insert) and of a character (typing,
    // Backspace, copy/cut/paste/undo as Ctrl+C/X/V/Z characters).
    void DefaultKeyDown(int Key, TShiftState Shift);
    void DefaultKeyPress(QChar Key);
    bool EditCanModify();
    // Called from KeyDown: the character of the key being handled is not delivered.
    void DiscardKeyChar() { discardChar_ = true; }

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    void TextEdited();
    bool WantsDialogKey(int Key) const;

    TCustomGrid *grid_;
    QString editMask_;
    int maxLength_ = 0;
    QColor color_ = Qt::white;
    QColor fontColor_ = Qt::black;
    bool inUpdate_ = false;
    bool clickPending_ = false;
    bool discardChar_ = false;
    QMouseEvent *mouseEvent_ = nullptr;  // the Qt event the Mouse* hooks are handling
};

// The drop-down list of a pick-list editor: a popup list that closes on Enter, Escape, a
// click on an item or a click outside.
class TPopupListbox : public QListWidget {
    Q_OBJECT
public:
    explicit TPopupListbox(QWidget *owner);

    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index);
    QStringList Items() const;
    void SetItems(const QStringList &items);
    int Count() const { return count(); }

    // Raised when the list should close; accept when an item was chosen.
    std::function<void(bool accept)> OnCloseUp;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool closing_ = false;
};

class TInplaceEditList : public TInplaceEdit {
    Q_OBJECT
public:
    explicit TInplaceEditList(TCustomGrid *grid);

    TEditStyle EditStyle() const { return editStyle_; }
    void SetEditStyle(TEditStyle value);
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int value);
    int DropDownRows() const { return dropDownRows_; }
    void SetDropDownRows(int value) { dropDownRows_ = value; }
    // The pick list, made on first use.
    TPopupListbox *PickList();
    TPopupListbox *ActiveList() { return PickList(); }
    bool ListVisible() const { return listVisible_; }
    // The button is held down by the mouse.
    bool Pressed() const { return pressed_; }
    // The button's rectangle in the editor, empty for esSimple.
    TRect ButtonRect() const;

    // Shows the list under the editor (filled by DoGetPickListItems) with the current text
    // selected.
    virtual void DropDown();
    // Hides the list; with Accept the chosen item becomes the editor's text. A subclass that
    // writes the chosen value itself reads PickList()->ItemIndex() and calls CloseUp(false).
    virtual void CloseUp(bool Accept);

    // The ellipsis button (or Ctrl+Enter) was used.
    std::function<void(TInplaceEditList *Sender)> OnEditButtonClick;
    // Fills the pick list before it first drops down on a cell (Items holds what it holds).
    std::function<void(int ACol, int ARow, QStringList &Items)> OnGetPickListItems;

protected:
    // The button operation: raises OnEditButtonClick.
    virtual void DoEditButtonClick();
    virtual void DoGetPickListItems();
    void UpdateContents() override;
    void BoundsChanged() override;
    void PaintWindow(QPaintEvent *event) override;
    void KeyDown(int &Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // The button face and its glyph (a down arrow for esPickList, three dots for esEllipsis).
    void PaintButton(QPainter &painter);
    // The list's text chosen last (the value CloseUp accepts).
    QString ListValue() const { return listValue_; }

    bool pickListLoaded_ = false;

private:
    TEditStyle editStyle_ = TEditStyle::esSimple;
    int buttonWidth_;
    int dropDownRows_ = 7;
    TPopupListbox *pickList_ = nullptr;
    bool listVisible_ = false;
    bool pressed_ = false;
    bool tracking_ = false;
    QString listValue_;
};
