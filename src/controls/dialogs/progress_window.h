#pragma once
// The progress window of a long operation on the UI thread: a thin gauge, a message line with
// a counter, an optional cancel button and the "Stiva" button that opens or closes the trace
// window. InitProgress opens it and blocks up to three controls of the calling window,
// ShowProgress starts a phase, StepProgress advances and reports whether the user cancelled,
// DoneProgress closes it and gives the controls back their enabled state. The routines
// process pending events so that the window repaints and the cancel button works.
//
// The blocked controls stay blocked until DoneProgress, also after the cancel button: the
// operation is still running then, and a second one must not start on top of it.
//
// The routines act only while ProgramSwitches().InteractiveMode is set; with the seams'
// progress hook set they forward to it instead of opening a window.

#include "controls/dialogs/progress_model.h"
#include "controls/edits/fmt_labels.h"  // titled_form.h needs the label class whole
#include "controls/forms/titled_form.h"
#include "core/colors.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>

class TLabel;
class TPanel;
class TQuorGlassButton;

// The platform's gauge: a bar filled from the left in proportion to Progress in
// [MinValue, MaxValue], without text.
class TGauge : public QWidget {
    Q_OBJECT
public:
    explicit TGauge(QWidget *parent = nullptr);

    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    int Progress() const { return progress_; }
    // The range and the position; the position is kept inside the range.
    void SetRange(int min, int max);
    void SetProgress(int value);
    TColor BackColor = clBlack;
    TColor ForeColor = 0x71C10F;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int min_ = 0;
    int max_ = 100;
    int progress_ = 0;
};

class TQuorProgres : public TQuorTitleForm {
    Q_OBJECT
public:
    explicit TQuorProgres(QWidget *owner = nullptr);

    // The message line and the gauge from the model.
    void ShowModel();
    // The cancel button: marks the cancel; the window stays until DoneProgress.
    void CancelClick();
    // The "Stiva" button: closes the trace window when open, else opens it.
    void StackClick();

    TPanel *PBack = nullptr;
    TGauge *gauge = nullptr;
    TLabel *Mesaj = nullptr;
    TQuorGlassButton *QuorNiceButton1 = nullptr;
    TQuorGlassButton *oBtCancel = nullptr;

    // Fields after the components.
    TProgressModel Model;  // OrigMess, ProgressStep, ProgressCounter and what the gauge shows
    bool CancelPressed = false;
    std::array<bool, 3> OldEnabled{};
    std::array<QPointer<QWidget>, 3> Ctrl;

protected:
    // The cancel button is 24 pixels high once shown.
    void DoShow() override;
};

// Opens the window (nothing while one is open) and blocks C1..C3 (any may be nullptr).
void InitProgress(QWidget *C1, QWidget *C2, QWidget *C3, const QString &Title, bool ShowCancel);
// Starts a phase; a Title of one blank keeps the title. Without InitProgress a window opens
// after the message "Fara InitProgress?".
void ShowProgress(const QString &Message, int Min, int Max, const QString &Title);
// One step; false once the user cancelled, and false while no window is open.
bool StepProgress(const QString &Message);
// Closes the window and gives the controls their enabled state of before InitProgress.
void DoneProgress();
// The window while it is open, else nullptr.
TQuorProgres *ProgressWindow();
