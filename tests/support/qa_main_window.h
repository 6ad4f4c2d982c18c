#pragma once
// An application main window for the QA tester panels: a widget with options (actions) found
// by name or by number, and nothing else of a main window.

#include "controls/forms/control_helpers.h"
#include "controls/forms/form_helpers.h"

#include <QAction>
#include <QWidget>
#include <memory>
#include <vector>

class TQAMainWindow : public QWidget, public IQuorMainWindow {
public:
    QWidget *Window() override { return this; }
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
    QList<QAction *> Actions() override {
        QList<QAction *> list;
        for (auto &a : options)
            list << a.get();
        return list;
    }
    QAction *OptionByNumber(int number) override {
        for (auto &a : options)
            if (ComponentTag(a.get()) == number)
                return a.get();
        return nullptr;
    }
    QAction *OptionByName(const QString &name) override {
        for (auto &a : options)
            if (a->objectName() == name)
                return a.get();
        return nullptr;
    }
    QList<QPointer<QWidget>> *ChildForms() override { return nullptr; }
    int CascadeOrigin() const override { return 0; }
    int CascadeStep() const override { return 0; }
    QRect WorkArea() const override { return rect(); }
    int FixedChildCount() const override { return 0; }

    QAction *AddOption(const QString &name, const QString &caption, int number) {
        options.push_back(std::make_unique<QAction>(caption));
        options.back()->setObjectName(name);
        SetComponentTag(options.back().get(), number);
        return options.back().get();
    }

    TQuorModuleKind kind = mDate;
    std::vector<std::unique_ptr<QAction>> options;
};
