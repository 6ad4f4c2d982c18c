#pragma once
// TQuorMemoEditFrm ("Wizzard records"): the dialog in which the user picks, reviews and saves a
// wizard template of a form. Before recording it chooses the template to record into ("Start
// RECORD" answers OK); after recording it saves the steps under the current or a new name.
// The wizard keys are off inside it (Tag -999999).

#include "editforms/edit_form.h"

#include <QPointer>
#include <QString>
#include <memory>

class QTimer;
class TFDMemTable;
class TPanel;
class TQuorDBDataSource;
class TQuorDBGrid;
class TQuorDBNiceButton;
class TQuorNiceButton;

class TQuorMemoEditFrm : public TQuorDBEditForm {
    Q_OBJECT
public:
    explicit TQuorMemoEditFrm(QWidget *owner = nullptr);
    ~TQuorMemoEditFrm() override;

    // before: the call before recording (BStart shown) or after it (BSave, BSaveAs shown).
    // Path and name come back as the user left them.
    static TModalResult Execute(bool before, QString &path, QString &name);

    // The buttons' actions.
    void OpenTemplate();
    void SaveTemplate();
    void SaveTemplateAs();
    void DeleteRow();
    void DeleteAll();
    // Toggles the 0/1 flag of the current row's column at that field position (5 or 6).
    void ToggleFlag(int fieldIndex);

    std::unique_ptr<TFDMemTable> CD;
    TQuorDBGrid *Grid = nullptr;
    TQuorNiceButton *QuorNiceButton1 = nullptr;  // delete all
    TQuorDBNiceButton *BDelArt = nullptr;
    TQuorNiceButton *BOpen = nullptr;
    TPanel *PSave = nullptr;
    TQuorNiceButton *BSave = nullptr;
    TQuorNiceButton *BClose = nullptr;
    TPanel *PStart = nullptr;
    TQuorNiceButton *BStart = nullptr;
    TPanel *PSaveAs = nullptr;
    TQuorNiceButton *BSaveAs = nullptr;
    QTimer *MsgTimer = nullptr;

    bool Modificat = false;
    bool FaraBlend = false;
    bool Arata = false;
    QString FPath;
    QString FNAme;

protected:
    void DoShow() override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Loads the template file into CD; a file that cannot be read is reported (a damaged one
    // moved aside) and CD starts empty.
    void LoadSteps();
    void NewSteps();
    void UseOrderIndex();
    // True when the user lets the changes go (or there are none).
    bool CanLeave();
    void ShowName(const QString &name);
    void FadeTick();

    std::unique_ptr<TQuorDBDataSource> source_;
};
