#pragma once
// A main window that has nothing of its own: no bands, no options, no list of child windows.
// Test windows derive from it and answer only what their tests look at.

#include "controls/forms/form_helpers.h"

#include <QAction>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class TStubMainWindow : public IQuorMainWindow {
public:
    TQuorModuleKind Kind() const override { return kind; }
    void SetLabelTexts(const QString &, const QString &) override {}
    void SetSwitchTexts(const QString &, const QString &) override {}
    QString CompanyName() const override { return {}; }
    QString WorkingMonth() const override { return {}; }
    QWidget *MainPanel() override { return nullptr; }
    QWidget *MenuBand() override { return nullptr; }
    QWidget *UpperBand() override { return nullptr; }
    QWidget *ThirdBand() override { return nullptr; }
    QList<QWidget *> LowerBands() override { return {}; }
    QWidget *TabBar() override { return nullptr; }
    QList<QAction *> Actions() override { return {}; }
    QAction *OptionByNumber(int) override { return nullptr; }
    QAction *OptionByName(const QString &) override { return nullptr; }
    QList<QPointer<QWidget>> *ChildForms() override { return nullptr; }
    int CascadeOrigin() const override { return 0; }
    int CascadeStep() const override { return 0; }
    int FixedChildCount() const override { return 0; }

    TQuorModuleKind kind = mDate;
};
