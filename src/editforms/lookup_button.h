#pragma once
// TQuorDBLookup: the data-aware glass button that stands for a code field on an edit form. It
// shows a caption and the description of the current code, taken from the record list behind
// its lookup source (IQuorLookupView) or from the server's decode function. A click, or
// Enter, a digit or a letter typed on the focused button, opens the list's search form with
// that start key and writes the chosen code into the field; Esc reloads the code from the
// field. A right click on a button with a code opens the record behind it through its data
// module while the colour-pick lock is set.
//
// Codes are 64-bit throughout. A display field the list does not have shows "?" and is
// reported once.

#include "controls/buttons/touch_buttons.h"
#include "data/data_sources.h"
#include "data/lookup_view.h"
#include "platform/data/data_source.h"

#include <QChar>
#include <QImage>
#include <QStringList>
#include <functional>
#include <memory>

enum TQuorDBLookupShowOption : unsigned {
    lsoShowCaption = 1,
    lsoShowText = 2,
    lsoUsePicture = 4,
    lsoTextOnButton = 8,
    lsoTextRight = 16,
    lsoDark = 32,
};
using TQuorDBLookupShowOptions = unsigned;
inline constexpr TQuorDBLookupShowOptions AllLookupShowOptions = 63;
// The stored default: a button with exactly these options is saved without them.
inline constexpr TQuorDBLookupShowOptions StoredLookupShowOptions =
    lsoShowCaption | lsoShowText | lsoUsePicture | lsoTextOnButton | lsoDark;
inline constexpr TQuorDBEditMode AllEditOperations = eoAdd | eoAddChild | eoView | eoEdit | eoDelete;

class TQuorDBLookup : public TQuorGlassButton {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TQuorDBLookup *Sender)>;
    // The owner may choose the start key and replace the lookup source before a search.
    using TOnPrepareView = std::function<void(QChar &Key, TDataSource *&Source)>;
    using TValidateEvent = std::function<void(TQuorDBLookup *Sender, bool &CanPost)>;

    explicit TQuorDBLookup(QWidget *parent = nullptr);
    ~TQuorDBLookup() override;

    TDataSource *DataSource() const { return FFieldLink->DataSource(); }
    void SetDataSource(TDataSource *source);
    QString DataField() const { return FFieldLink->FieldName(); }
    void SetDataField(const QString &name) { FFieldLink->SetFieldName(name.toUpper()); }
    TDataSource *LookupSource() const { return FLookupLink->DataSource(); }
    void SetLookupSource(TDataSource *source);
    QString LookupField() const { return FLookupLink->FieldName(); }
    void SetLookupField(const QString &name) { FLookupLink->SetFieldName(name.toUpper()); }
    const QString &LookupDisplay() const { return FLookupDisplay; }
    void SetLookupDisplay(const QString &value);
    const QString &Separator() const { return FSeparator; }
    void SetSeparator(const QString &value) { FSeparator = value; }
    qint64 KeyValue() const { return FKeyValue; }
    void SetKeyValue(qint64 value);
    qint64 OldCode() const { return FOldCode; }
    TQuorDBEditMode EditMode() const { return FEditMode; }
    void SetEditMode(TQuorDBEditMode value) { FEditMode = value; }
    const QString &Text() const { return FText; }
    // The description shown until the next RefreshText.
    void SetText(const QString &value);
    int TextToRightWidth() const { return FTextToRightWidth; }
    void SetTextToRightWidth(int value);
    TQuorDBLookupShowOptions LookupShowOptions() const { return FLookupShowOptions; }
    void SetLookupShowOptions(TQuorDBLookupShowOptions value);
    TQuorDBEventProxy *EventProxy() const { return FEventProxy; }
    void SetEventProxy(TQuorDBEventProxy *proxy) { FEventProxy = proxy; }
    // The start key the next search gets (Enter at rest).
    QChar InitialSearch() const { return FInitialSearch; }

    TOnPrepareView OnPrepareView;
    TNotifyEvent OnChange;
    TNotifyEvent OnTextChange;
    TNotifyEvent OnComeback;
    TValidateEvent OnValidate;
    qint64 OldCod = 0;  // for the button's users

    void Click() override;
    void Loaded() override;
    bool InActiveArea(const QPoint &screen) const override;
    void DrawItem(QPainter &canvas, const TOwnerDrawState &state) override;
    // Called after a choice in the search form; the base does nothing.
    virtual void AddWizChoose(QObject *searchForm) {}
    // Recomputes the text (also when the code is unchanged).
    void RefreshText();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    IQuorLookupView *LookupConnection() const;
    void FieldDataChange();
    void FieldUpdateData();
    void FieldLinkActiveChange();
    void LookupLinkActiveChange();
    void RememberDisplayValues();
    bool DisplayValuesChanged();
    void OpenLinkedObject();
    void SearchAndChoose(IQuorLookupView *view);
    void ApplyParentColor();
    QString FieldText(TDataSet *view, const QString &name);

    std::unique_ptr<TFieldDataLink> FFieldLink;
    std::unique_ptr<TFieldDataLink> FLookupLink;
    bool FEnabled = false;
    QString FSeparator = QStringLiteral(";");
    qint64 FKeyValue = 0;
    TQuorDBEditMode FEditMode = AllEditOperations;
    QChar FInitialSearch = QChar(13);
    QString FLookupDisplay;
    QString FText;
    int FTextToRightWidth = 0;
    QStringList FFieldList;
    QStringList FFieldValues;
    QImage FLookupFace;
    bool FAlreadyInLookupLinkActive = false;
    bool FIsSearchPos = false;
    bool loading_ = false;
    TQuorDBLookupShowOptions FLookupShowOptions = AllLookupShowOptions;
    QPointer<TQuorDBEventProxy> FEventProxy;
    qint64 FOldCode = 0;
    TMissingFieldNames reportedMissing_;
};
