#pragma once
// The edit forms' design layer: on a form's first show, while a connection is current, the
// form's design files are loaded into its design tables and applied (ExecDesign).

#include <QString>
#include <QStringList>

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


// The form's save name, its three design file names, then the save name of every data grid
// of the form (the last owned first).
QStringList getDesignFileList(TQuorDBEditForm *form);
// The form's configuration files that exist, offered ticked in the chooser ("Configurari
// macheta"); the chosen file names, empty when the user cancels.
QStringList ChooseConfig(TQuorDBEditForm *form);
// Writes the form's persisted values, then stores each listed file in the database.
void ExportConfig(TQuorDBEditForm *form, const QStringList &files);
// The user picks configuration files; they are deleted, the palette and the form's colour
// go back to their defaults, and the user is told to reopen the form.
void ResetColors(TQuorDBEditForm *form);
void MesajReload();
