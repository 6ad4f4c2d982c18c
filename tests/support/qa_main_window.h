#pragma once
// An application main window for the QA tester panels: a widget with options (actions) found
// by name or by number, and nothing else of a main window.

#include "controls/forms/control_helpers.h"
#include "controls/forms/form_helpers.h"
#include "support/stub_main_window.h"

#include <QAction>
#include <QWidget>
#include <memory>
#include <vector>

class TQAMainWindow : public QWidget, public TStubMainWindow {
public:
    QWidget *Window() override { return this; }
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
    QRect WorkArea() const override { return rect(); }

    QAction *AddOption(const QString &name, const QString &caption, int number) {
        options.push_back(std::make_unique<QAction>(caption));
        options.back()->setObjectName(name);
        SetComponentTag(options.back().get(), number);
        return options.back().get();
    }

    std::vector<std::unique_ptr<QAction>> options;
};
