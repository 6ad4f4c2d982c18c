#pragma once
// The program-wide switches that several parts of the framework read. One object for the
// whole run; tests put it back to the start values with Reset().

struct TProgramSwitches {
    bool InteractiveMode = false;     // set by the start-up; dialogs and progress act only then
    bool TouchScreenMode = false;     // on-screen pads instead of the keyboard
    bool RestrictedMode = false;      // silences the message dialog and data-source events
    bool PostgreSQLMode = false;      // dialect of the database road (nothing sets it)
    bool ColorPickLock = false;       // right-click recolouring changes nothing while set
    bool NetPostInProgress = false;   // a server table is posting
    bool DesignerOpen = false;        // the run-time form designer is open
    bool DesignerSingleSelection = true;  // the designer selects one control at a time

    void Reset() { *this = TProgramSwitches(); }
    // Controls answer the designer's move-and-size hit test only while both are set.
    bool DesignerHitTests() const { return DesignerOpen && DesignerSingleSelection; }
};

TProgramSwitches &ProgramSwitches();
