#pragma once
// The nine text modules: containers of the program's named user-visible texts.
//
// Access: one program-wide pointer per module, named like the module's component name
// (Ml, Ml0, Ml1 ... Ml6, MLCtrl32), and one public TmlText member per text, named like the
// text. Read a text at the moment it is needed:
//     QuorMessageDlg(Ml6->mlUploadDejaEfectuat->Text(), ...);
// By name (translation, tests): Ml6->TextByName("mlUploadDejaEfectuat").
//
// The built-in texts live as data in core/texts/<module>.inc, one QRX_TEXT line per text;
// that list declares the members below and fills them, so each text is written once.
//
// Lifetimes: CreateFrameworkTextModules() makes the seven modules used from program start
// (no owner); FreeFrameworkTextModules() frees them. CreateMainTextModules(owner) makes Ml and
// Ml0 owned by the application. Freeing a module in any way clears its pointer.

#include "core/text_object.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

class TTextModule : public QObject {
    Q_OBJECT

public:
    // Case-insensitive, as component names are; nullptr when the module has no such text.
    TmlText *TextByName(const QString &name) const;
    // Every text in the order the module made them.
    const QList<TmlText *> &Texts() const { return texts_; }

protected:
    TTextModule(const QString &componentName, QObject *owner);
    TmlText *AddText(QLatin1StringView name, QStringView text);

private:
    QList<TmlText *> texts_;
    QHash<QString, TmlText *> byName_;
};

#define QRX_TEXT(name, text) TmlText *name = nullptr;

// Main window, record views, picture viewer, search forms.
class TMl : public TTextModule {
    Q_OBJECT
public:
    explicit TMl(QObject *owner = nullptr);
    ~TMl() override;
#include "core/texts/ml.inc"
};

// Rows of three lines each: code, short name, long name.
class TMl0 : public TTextModule {
    Q_OBJECT
public:
    explicit TMl0(QObject *owner = nullptr);
    ~TMl0() override;
#include "core/texts/ml0.inc"
};

// Search forms.
class TMl1 : public TTextModule {
    Q_OBJECT
public:
    explicit TMl1(QObject *owner = nullptr);
    ~TMl1() override;
#include "core/texts/ml1.inc"
};

class TMl2 : public TTextModule {
    Q_OBJECT
public:
    explicit TMl2(QObject *owner = nullptr);
    ~TMl2() override;
#include "core/texts/ml2.inc"
};

class TMl3 : public TTextModule {
    Q_OBJECT
public:
    explicit TMl3(QObject *owner = nullptr);
    ~TMl3() override;
#include "core/texts/ml3.inc"
};

class TMl4 : public TTextModule {
    Q_OBJECT
public:
    explicit TMl4(QObject *owner = nullptr);
    ~TMl4() override;
#include "core/texts/ml4.inc"
};

class TMl5 : public TTextModule {
    Q_OBJECT
public:
    explicit TMl5(QObject *owner = nullptr);
    ~TMl5() override;
#include "core/texts/ml5.inc"
};

// Filing windows and search forms.
class TMl6 : public TTextModule {
    Q_OBJECT
public:
    explicit TMl6(QObject *owner = nullptr);
    ~TMl6() override;
#include "core/texts/ml6.inc"
};

// The framework's own texts, also read by the filing windows. Making it refreshes the
// button-kind and message-type captions below.
class TMLCtrl32 : public TTextModule {
    Q_OBJECT
public:
    explicit TMLCtrl32(QObject *owner = nullptr);
    ~TMLCtrl32() override;
#include "core/texts/mlctrl32.inc"
};

#undef QRX_TEXT

extern TMl *Ml;
extern TMl0 *Ml0;
extern TMl1 *Ml1;
extern TMl2 *Ml2;
extern TMl3 *Ml3;
extern TMl4 *Ml4;
extern TMl5 *Ml5;
extern TMl6 *Ml6;
extern TMLCtrl32 *MLCtrl32;

// A text read now, as TextOf(MLCtrl32, &TMLCtrl32::mlSalvez): from the program's module, or from
// the module's built-in texts while the module is not made (Ml and Ml0 exist only once the
// main block made them).
template <typename Module>
QString TextOf(const Module *module, TmlText *Module::*text) {
    if (module)
        return (module->*text)->Text();
    const Module builtIn;
    return (builtIn.*text)->Text();
}

// "Nu pot crea directorul # %s" (mlNuPotCreaDirectorulS) filled with the folder, its
// backslashes doubled.
QString CannotCreateFolderText(const QString &folder);

// Makes, in this order, Ml1, Ml4, Ml6, Ml3, Ml2, Ml5 and MLCtrl32 (a module that exists is
// kept), then refreshes the captions.
void CreateFrameworkTextModules();
// Frees them in the reverse order.
void FreeFrameworkTextModules();
// Makes Ml and Ml0 owned by owner (the application).
void CreateMainTextModules(QObject *owner);

// Captions copied from MLCtrl32 for the button catalogue and the message dialog. Until the
// first refresh they hold MLCtrl32's built-in texts.
//
// kind is the ordinal of the button kind; the eleven that take their caption from MLCtrl32:
// mkOK 9, mkCancel 10, mkHelp 11, mkYes 13, mkNo 14, mkAbort 16, mkRetry 17, mkIgnore 18,
// mkAll 19, mkYesToAll 60, mkNoToAll 61. Any other kind gives nullopt: it keeps the caption
// stored in the catalogue.
std::optional<QString> ButtonKindCaption(int kind);
// type: 0 warning, 1 error, 2 information, 3 confirmation, 4 custom (always empty).
// Another value gives an empty caption.
QString MessageTypeCaption(int type);
// Copies the eleven button captions, then the message-type captions, from MLCtrl32 (done on
// making it and again after translating it). Does nothing while MLCtrl32 does not exist.
void RefreshCtrl32Captions();
