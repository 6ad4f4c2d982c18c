#pragma once
// Buttons that enable themselves with the state of a data set: a Save button usable only
// while the record is edited or inserted, an Edit button (InvertDSState) only while it is
// not. One class per framework button look: TQuorDBNiceButton, TQuorDBTouchButton,
// TQuorDBGlassButton, TQuorDBButton. During wizard playback on an edit form their click is
// framed by the playback panel's colours.
// Also two small controls: TQuorScrollBox (arrow keys scroll it) and TQuorPaperPanel (a strip
// of paper tiles over the middle picture).

#include "controls/buttons/buttons.h"
#include "controls/buttons/older_buttons.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/forms/panels.h"
#include "data/data_sources.h"

#include <QImage>
#include <QScrollArea>
#include <memory>

// What a data-state button needs of the edit form it sits on while a wizard plays: the edit
// form implements it.
class IQuorWizardPlayback {
public:
    virtual ~IQuorWizardPlayback() = default;
    // Play mode with the playback panel shown.
    virtual bool PlaybackShown() const = 0;
    // The panel's data area and its continue button.
    virtual QWidget *PlaybackData() const = 0;
    virtual QWidget *PlaybackNext() const = 0;
};

// The colours of a click framed by playback: before it, and after it.
inline constexpr TColor PlaybackClickColor = 13230052;
inline constexpr TColor PlaybackDoneColor = 8438396;

// The playback form holding `button`, or nullptr outside play mode.
IQuorWizardPlayback *PlaybackFor(const QWidget *button);

class TQuorDBNiceButton : public TQuorNiceButton {
    Q_OBJECT
    Q_PROPERTY(bool InvertDSState READ InvertDSState WRITE SetInvertDSState)
public:
    explicit TQuorDBNiceButton(QWidget *parent = nullptr);
    ~TQuorDBNiceButton() override;
    TDataSource *DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource *source) { FDataLink->SetDataSource(source); }
    bool InvertDSState() const { return FInvertDSState; }
    void SetInvertDSState(bool value);
    void Click() override;

private:
    std::unique_ptr<TQuorDBButtonStateDataLink> FDataLink;
    bool FInvertDSState = false;
};

class TQuorDBTouchButton : public TQuorTouchButton {
    Q_OBJECT
    Q_PROPERTY(bool InvertDSState READ InvertDSState WRITE SetInvertDSState)
public:
    explicit TQuorDBTouchButton(QWidget *parent = nullptr);
    ~TQuorDBTouchButton() override;
    TDataSource *DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource *source) { FDataLink->SetDataSource(source); }
    bool InvertDSState() const { return FInvertDSState; }
    void SetInvertDSState(bool value);
    void Click() override;

private:
    std::unique_ptr<TQuorDBButtonStateDataLink> FDataLink;
    bool FInvertDSState = false;
};

class TQuorDBGlassButton : public TQuorGlassButton {
    Q_OBJECT
    Q_PROPERTY(bool InvertDSState READ InvertDSState WRITE SetInvertDSState)
public:
    explicit TQuorDBGlassButton(QWidget *parent = nullptr);
    ~TQuorDBGlassButton() override;
    TDataSource *DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource *source) { FDataLink->SetDataSource(source); }
    bool InvertDSState() const { return FInvertDSState; }
    void SetInvertDSState(bool value);
    void Click() override;

private:
    std::unique_ptr<TQuorDBButtonStateDataLink> FDataLink;
    bool FInvertDSState = false;
};

class TQuorDBButton : public TQuorButton {
    Q_OBJECT
    Q_PROPERTY(bool InvertDSState READ InvertDSState WRITE SetInvertDSState)
public:
    explicit TQuorDBButton(QWidget *parent = nullptr);
    ~TQuorDBButton() override;
    TDataSource *DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource *source) { FDataLink->SetDataSource(source); }
    bool InvertDSState() const { return FInvertDSState; }
    void SetInvertDSState(bool value);
    void Click() override;

private:
    std::unique_ptr<TQuorDBButtonStateDataLink> FDataLink;
    bool FInvertDSState = false;
};

// A scroll box that keeps the arrow keys: they scroll it instead of moving the focus.
class TQuorScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TQuorScrollBox(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
};

class TQuorPaperPanel : public TQuorMovePanel {
    Q_OBJECT
public:
    // 32 wide, 300 high; the paper and middle faces of the image source.
    explicit TQuorPaperPanel(QWidget *parent = nullptr);
    const QImage &Hartie() const { return FHartie; }
    const QImage &Mijloc() const { return FMijloc; }

protected:
    void Paint(QPainter &painter) override;

private:
    QImage FHartie;
    QImage FMijloc;
};
