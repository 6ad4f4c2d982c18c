#pragma once
// The record navigator of edit forms. TQuorDBNavigatorToolbar drives the form's master table
// through the server-backed editing protocol (previous, next, add, edit, save, cancel, delete,
// close): it enables and shows its buttons after the table's state, the operations the
// record list allows and its own options, and runs every operation in one frame (hourglass,
// before and after events, the record re-read before editing, the list refreshed after a
// save). TQuorDBDefNavigatorToolbar is the ready-made seven-button panel of the forms' top
// right corner.
//
// A record whose "Anulat" or "Blocat" field is not 0 is never offered for editing: the
// check runs after every change the toolbar hears, so scrolling onto such a record does not
// enable Edit again.

#include "controls/buttons/toolbars.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/forms/titled_form.h"
#include "data/server_tables.h"
#include "platform/data/data_source.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class TQuorDBNavigatorToolbar;

enum TQuorDBNavigatorOperation { nopCancel, nopDelete, nopAppend, nopEdit, nopPost, nopNext, nopPrev, nopCancelAppend };
enum TQuorDBNavigateOption : unsigned { noInsert = 1, noEdit = 2, noNavigate = 4 };
using TQuorDBNavigateOptions = unsigned;  // a set of TQuorDBNavigateOption
inline constexpr TQuorDBNavigateOptions AllNavigateOptions = noInsert | noEdit | noNavigate;

using TQuorDBNavigatorOperationEvent = std::function<void(TQuorDBNavigatorToolbar *Sender, TQuorDBNavigatorOperation op)>;
using TQuorDBNavigatorKeepAlive = std::function<void()>;

// A data link that tells its owner of the three changes, after the platform's handling.
class TQuorDBParentDataLink : public TDataLink {
public:
    std::function<void()> OnActiveChanged;
    std::function<void()> OnDataSetChanged;
    std::function<void()> OnEditingChanged;

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void EditingChanged() override;
};

// The search form of the multi-document slot an edit form sits in, as the navigator uses it.
// The search forms implement it; the edit form's MultiFormItem names the one to reach.
class IQuorNavigatorSearchForm {
public:
    virtual ~IQuorNavigatorSearchForm() = default;
    virtual void BlockControls() = 0;
    // The record list the form shows (nullptr for none).
    virtual IQuorRecordView *RecordView() const = 0;
    virtual void EnableButtons() = 0;
};


class TQuorDBNavigatorToolbar : public TQuorBtnToolbar, public IQuorCustomized {
    Q_OBJECT
public:
    explicit TQuorDBNavigatorToolbar(QWidget *parent = nullptr);
    ~TQuorDBNavigatorToolbar() override;

    TDataSource *DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource *source) { FDataLink->SetDataSource(source); }
    TQuorDBNavigateOptions NavigateOptions() const { return FNavigateOptions; }
    void SetNavigateOptions(TQuorDBNavigateOptions value);
    TQuorDBNavigatorOperationEvent BeforeOperation;
    TQuorDBNavigatorOperationEvent AfterOperation;
    // The toolbar's click event, after each button's reaction.
    std::function<void(TQuorDBNavigatorToolbar *Sender)> OnClick;

    // The master table: the data source's data set when it is one.
    TQuorDBMasterTable *MasterTable() const;

    void ClickMe(int kind) override;
    virtual void ApplyCustomizers();
    virtual void PerformOperation(TQuorDBNavigatorOperation op);
    void ForceCancel();
    void CloseForm();
    // The buttons of the editing state and of the browsing state.
    void Edit();
    void View();
    void BlockViewControls();
    void UpdateViewIF_MultiDocument(bool isNewRecord);

    // IQuorCustomized
    TQuorCustomizer *GetCustomizer(int Index) const override { return FCustomizers.Get(Index); }
    void AddCustomizer(TQuorCustomizer *Customizer) override { FCustomizers.Add(Customizer); }
    void RemoveCustomizer(TQuorCustomizer *Customizer) override { FCustomizers.Remove(Customizer); }
    void RemoveAll(bool FreeOnRemove) override { FCustomizers.RemoveAll(FreeOnRemove); }

    bool eMesagerie = false;     // the form is a messaging form
    bool CancelAborted = false;  // the last cancel was refused by the user
    bool WasCloseForm = false;   // the form is already being closed by this toolbar
    bool FaraAddWiz = false;     // clicks are not recorded
    TQuorDBNavigatorKeepAlive QR_ForceKeepAlive;

protected:
    void DataLinkActiveChanged();
    void DataLinkDataSetChanged();
    void DataLinkEditingChanged();
    void OptionRule();
    void RestrictedRule();
    // Edit is disabled on a cancelled or blocked record.
    void BlockedRule();
    // The operations the record list allows, empty without one.
    TQuorDBEditMode ViewEditMode() const;
    QWidget *ParentFormWidget() const;
    // The parent form when it is shown non-modally and sits in a multi-document slot.
    IQuorNavigatorSearchForm *SlotSearchForm() const;
    bool SkipNavigate() const;

    // Made once at run time; the class name picks the registered customizers.
    void MakeCustomizers(const QString &className);

private:
    std::unique_ptr<TQuorDBParentDataLink> FDataLink;
    TQuorDBNavigateOptions FNavigateOptions = AllNavigateOptions;
    TQuorCustomizers FCustomizers;
    bool customizersMade_ = false;
};

class TQuorDBDefNavigatorToolbar : public TQuorDBNavigatorToolbar, public IQuorTranslated {
    Q_OBJECT
public:
    // Placed in the owner's top right corner, seven glass buttons.
    explicit TQuorDBDefNavigatorToolbar(QWidget *parent = nullptr);

    TQuorGlassButton *BtnSave() const { return FBtnSave; }
    TQuorGlassButton *BtnEdit() const { return FBtnEdit; }
    TQuorGlassButton *BtnIesire() const { return FBtnIesire; }
    TQuorGlassButton *BtnRenunt() const { return FBtnRenunt; }
    TQuorGlassButton *BtnPrev() const { return FBtnPrev; }
    TQuorGlassButton *BtnAdd() const { return FBtnAdd; }
    TQuorGlassButton *BtnNext() const { return FBtnNext; }

    // After the form was built: the buttons arranged, the parent's colour taken.
    void Loaded();
    void ArrangeButtons();
    void ClickMe(int kind) override;
    // The form's translation pass: the captions of BtnSave, BtnEdit, BtnIesire, BtnRenunt and
    // the hints of BtnPrev, BtnAdd, BtnNext read again from the framework's texts.
    void Translate(TTranslationReader &Reader) override;

    bool VisibleInForm = true;
    bool HiddenByUser = false;
    bool CustomAdded = false;
    QPointer<QObject> Original;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ReadTexts();
    TQuorGlassButton *MakeButton(TQuorButtonKind kind, const QString &name, const QString &caption, const QRect &at);

    TQuorGlassButton *FBtnSave = nullptr;
    TQuorGlassButton *FBtnEdit = nullptr;
    TQuorGlassButton *FBtnIesire = nullptr;
    TQuorGlassButton *FBtnRenunt = nullptr;
    TQuorGlassButton *FBtnPrev = nullptr;
    TQuorGlassButton *FBtnAdd = nullptr;
    TQuorGlassButton *FBtnNext = nullptr;
};
