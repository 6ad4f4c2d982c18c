#pragma once
// The platform's one-line edit with an edit mask. The mask is written as the desktop
// platform writes it ("!99/99/9999;1;_": characters, then optionally ";" save-literals and ";"
// the blank character) and is applied as a Qt input mask: "/" and ":" stand for the run's date
// and time separators. Text() is what the line shows, separators included and blanks removed.

#include <QChar>
#include <QLineEdit>
#include <QString>

enum class TBorderStyle { bsNone, bsSingle };

// The Qt input mask for an edit mask of the desktop platform; empty for an empty mask.
// Mask characters (upper case or 0: required, lower case or 9: optional): L/l letter, A/a
// letter or digit, C/c any character, 0/9 digit, # digit or sign; > upper, < lower, <> as
// typed; \ the next character literally; _ a blank; / dateSeparator; : timeSeparator; "!"
// (trim leading blanks) has no effect here.
QString EditMaskToInputMask(const QString &editMask, QChar dateSeparator, QChar timeSeparator);

// The text a masked edit gives to its owner, as the platform reads it from what the edit shows
// (`displayText`, blank places in the mask's blank character): blank places become spaces,
// and the literals stay unless the mask's second field is "0". So "99.99.9999" shows
// "__.__.____" and reads "  .  .    " while nothing is typed.
QString MaskedEditText(const QString &editMask, const QString &displayText);
// True when nothing is typed in any place of the mask: the text (as shown, or as read) holds
// only blanks and the mask's literals. Masks read the run's separators (FormatSettings).
bool MaskedTextIsBlank(const QString &editMask, const QString &text);

class TMaskEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
public:
    explicit TMaskEdit(QWidget *parent = nullptr);

    QString EditMask() const { return editMask_; }
    // Takes the run's separators (FormatSettings) at the time of the call.
    void SetEditMask(const QString &mask);

    QString Text() const { return text(); }
    void SetText(const QString &text) { setText(text); }

    // A null character shows the text; any other shows it hidden.
    QChar PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(QChar value);

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);

private:
    QString editMask_;
    QChar passwordChar_;
    TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
};
