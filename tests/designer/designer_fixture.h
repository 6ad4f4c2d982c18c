#pragma once
// A designer test's surroundings: an interactive run, its own configuration and program
// folders, a connection current and the designs of company S1 applied at a form's first show.

#include "core/persistence.h"
#include "designer/design_layer.h"
#include "editforms/edit_form.h"
#include "platform/os/paths.h"
#include "platform/widgets/program_switches.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class DesignerFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramSwitches().Reset();
        // Dialogs and pick lists act only in an interactive run.
        ProgramSwitches().InteractiveMode = true;
        oldConfigDir_ = ConfigDir;
        ConfigDir = scratch_.path() + u'/';
        QDir().mkpath(program_.path());
        SetProgramDirOverride(program_.path());
        previousConnection_ = SetConnectionCurrentHook([] { return true; });
        previousApply_ = SetApplyDesignHook([](TQuorDBEditForm *form) { LoadFormDesign(form, QStringLiteral("S1")); });
    }
    void TearDown() override {
        SetConnectionCurrentHook(previousConnection_);
        SetApplyDesignHook(previousApply_);
        ConfigDir = oldConfigDir_;
        ClearProgramDirOverride();
        ProgramSwitches().Reset();
    }

    QTemporaryDir scratch_;
    QTemporaryDir program_;

private:
    QString oldConfigDir_;
    TConnectionCurrentHook previousConnection_;
    TApplyDesignHook previousApply_;
};
