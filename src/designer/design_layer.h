#pragma once
// The edit forms' design layer: on a form's first show, while a connection is current, the
// form's design files are loaded into its design tables and applied (ExecDesign).

#include <QString>

class TQuorDBEditForm;

// Installs the edit forms' hooks: a connection is current when the current connection is
// connected, and the design is loaded with the company of that connection.
void InstallDesignLayer();

// Names the form's design files for the company and loads them; a file that cannot be read
// (or a company name that cannot be a file name) is reported and the form gets an empty
// design instead. Then applies the design. Nothing while the designer is open.
void LoadFormDesign(TQuorDBEditForm *form, const QString &company);

// Applies the form's DesignTbl; the values replaced go to OrigDesignTbl.
void ExecDesign(TQuorDBEditForm *form);
