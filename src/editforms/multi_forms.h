#pragma once
// Multi-document editing for a search form: up to 8 edit forms open together, each on its
// own pooled connection with its own data module, each with a button on the search form's
// strip of document buttons. Selecting a document makes its connection current.
//
// The host makes a document (a TMultiFormsItem with its connection, module and edit form),
// asks TooManyForms first, then NewItem and EngageCurrent. The search form comes with its own
// layer: the manager reaches it through the reload hook below.

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>

#include "core/colors.h"

class QWidget;
class TPanel;
class TQuorDBEditForm;
class TQuorDBModule;
class TQuorNiceSpeedButton;
class TQuorSQLConnection;
class TMultiFormsObj;

// The colour of a document slot (slot number modulo 8).
TColor MultiFormsSlotColor(int slot);

// The search form reloads its list (when no document is left current). Returns the hook it
// replaces; an empty one clears it.
using TSearchFormReloadHook = std::function<void(QWidget *searchForm)>;
TSearchFormReloadHook SetSearchFormReloadHook(TSearchFormReloadHook hook);

// The strip of document buttons a search form places: one small panel per slot, its slot
// number in its Tag, each holding a released "..." button.
TPanel *MakeDocumentButtonStrip(QWidget *parent, int slotCount = 8);

class TMultiFormsItem : public QObject {
    Q_OBJECT
public:
    explicit TMultiFormsItem(TMultiFormsObj *owner);
    // Empties its slot and gives the slot's button back to the strip.
    ~TMultiFormsItem() override;

    TQuorSQLConnection *Connection = nullptr;
    TQuorDBModule *Modul = nullptr;
    QPointer<TQuorDBEditForm> EditForm;
    QPointer<QObject> View;
    TMultiFormsObj *Owner;
    QPointer<TPanel> Panel;
    QPointer<TQuorNiceSpeedButton> Button;
    int Index = -1;
    QString Caption() const { return caption_; }
    void SetCaption(const QString &caption);

private:
    QString caption_;
};

class TMultiFormsObj {
public:
    TMultiFormsObj(TQuorDBModule *origModul, QWidget *searchForm);
    // Frees the documents still open.
    ~TMultiFormsObj();
    TMultiFormsObj(const TMultiFormsObj &) = delete;
    TMultiFormsObj &operator=(const TMultiFormsObj &) = delete;

    static constexpr int MaxSlots = 8;
    TQuorSQLConnection *MainConnection;
    TQuorDBModule *OrigModul;
    QPointer<QWidget> SearchForm;
    int Cate = MaxSlots;
    std::array<TMultiFormsItem *, MaxSlots> Items{};
    int ItemIndex = -1;
    QPointer<TPanel> PBtn;
    TMultiFormsItem *CurrentItem = nullptr;
    bool SkipDownEvent = false;

    int ItemsCount() const;
    // Warns "Maxim 8 documente!" and answers true when every slot is taken.
    bool TooManyForms();
    // Into the first empty slot (call only after TooManyForms answered false).
    void NewItem(TMultiFormsItem *item);
    // Gives the item its colour and its button on the strip, then selects it.
    void EngageCurrent(TMultiFormsItem *item);
    // Makes the item's document the current one (its connection current).
    void SelectItem(TMultiFormsItem *item, bool WithShow);
    void ReleaseCurrent();
    // Selects the occupied slot with the highest number; none left: the list reloads.
    void SetNextForm();
};
