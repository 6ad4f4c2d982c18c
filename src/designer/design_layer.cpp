/*
 * Applies saved interface designs to edit forms and manages the forms' configuration files.
 * LoadFormDesign reads the action design, the general design and the company's design into the
 * form's memory tables, appends the company rows after the general ones and calls ExecDesign.
 * ExecDesign walks the merged rows in TreeTip order twice: first containers, so later rows can
 * find their parents, then every other control, creating custom ones through TDesignTool and
 * applying settings to the form's own. ParentsTbl gains each container created as it goes, while
 * ControlsTbl lists the form's existing controls. The rest of the file lists, chooses, exports and
 * deletes the form's configuration files.
 */
#include "designer/design_layer.h"

#include "controls/dialogs/chooser.h"
#include "controls/forms/control_helpers.h"
#include "controls/themes/themes.h"
#include "core/ini_helpers.h"
#include "data/config_store.h"
#include "platform/widgets/components.h"
#include "controls/forms/tab_control.h"
#include "core/message_call.h"
#include "core/persistence.h"
#include "core/trace.h"
#include "data/connections.h"
#include "data/extension_defs.h"
#include "designer/design_tool.h"
#include "designer/form_designer.h"
#include "editforms/edit_form.h"
#include "grids/db_grid.h"
#include "grids/grid_layout.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

const QString DesignCaption = QStringLiteral("Interface design");

void ReportDesign(const QString &text) {
    QuorMessageDlgCall(text, DesignCaption, mtError, mbOK);
}

// Loads one design file into `table`, or makes it empty: missing file, or a file that
// cannot be read (reported: the form opens with its own look rather than not at all).
void LoadOrEmpty(TFDMemTable &table, const QString &fileName, bool actions) {
    // An empty name or a missing file is not an error and quietly gives an empty table; only a
    // read failure is reported.
    if (!fileName.isEmpty() && QFileInfo::exists(fileName)) {
        try {
            actions ? LoadDesignActionsFile(table, fileName) : LoadDesignFile(table, fileName);
            return;
        } catch (const std::exception &error) {
            ReportDesign(QStringLiteral("Designul nu poate fi citit si nu se aplica:#") + fileName + u'#' +
                         QString::fromUtf8(error.what()));
        }
    }
    actions ? MakeTblDesignACT(table) : MakeTblDesign(table);
}

// Creates the table on first use, so the loaders below never get a null table.
TFDMemTable &Table(std::unique_ptr<TFDMemTable> &table) {
    if (!table)
        table = std::make_unique<TFDMemTable>();
    return *table;
}

QWidget *ControlOf(TFDMemTable &table) {
    // The Control column stores an integer handle that ControlFromHandle turns back into an
    // object; the answer is nullptr when that yields no widget.
    return qobject_cast<QWidget *>(ControlFromHandle(table.FieldByName(QStringLiteral("Control"))->AsInteger()));
}

bool FindRow(TFDMemTable &table, const QString &name) {
    return table.Locate(QStringLiteral("ControlName"), TValue(name), loCaseInsensitive);
}

// Trims the list of the form's controls to those a design may change. Rows with no live widget,
// the two named fixed controls, tab sheets and hidden controls are deleted; the rows that stay are
// marked visible.
void CleanControlsTable(TFDMemTable &controls) {
    controls.First();
    while (!controls.Eof()) {
        bool keep = false;
        try {
            QWidget *control = ControlOf(controls);
            const QString name = controls.FieldByName(QStringLiteral("ControlName"))->AsString();
            keep = control && name != QLatin1String("FmtLabelInfo1") && name != QLatin1String("QuorTitleBar1") &&
                   !qobject_cast<TQuorTabSheet *>(control) && ControlVisible(control);
        } catch (...) {
            // A row that throws while being read gets a beep and is deleted like any other
            // rejected row.
            QApplication::beep();
        }
        if (!keep) {
            // The loop skips Next after a delete, since the row after the deleted one becomes
            // current.
            controls.Delete();
            continue;
        }
        // A row the form had listed as invisible, whose widget is visible now, is set to Visible
        // 1.
        if (controls.FieldByName(QStringLiteral("Visible"))->AsInteger() == 0) {
            controls.Edit();
            controls.FieldByName(QStringLiteral("Visible"))->SetAsInteger(1);
            controls.Post();
        }
        controls.Next();
    }
}

// Records a created container so that later design rows naming it as ParentName can find it;
// Custom 1 marks it as made by the design.
void AppendParentRow(TFDMemTable &parents, QWidget *control, QWidget *parent) {
    parents.Append();
    parents.FieldByName(QStringLiteral("Control"))->SetAsInteger(ControlHandle(control));
    parents.FieldByName(QStringLiteral("ControlName"))->SetAsString(control->objectName());
    parents.FieldByName(QStringLiteral("Custom"))->SetAsInteger(1);
    parents.FieldByName(QStringLiteral("Visible"))->SetAsInteger(ControlVisible(control) ? 1 : 0);
    parents.FieldByName(QStringLiteral("Parent"))->SetAsInteger(ControlHandle(parent));
    parents.FieldByName(QStringLiteral("ParentName"))->SetAsString(parent ? parent->objectName() : QString());
    parents.Post();
}

// Only these three kinds are built in ExecDesign's first pass.
bool IsContainerKind(int kind) { return kind == dkPaintedPanel || kind == dkTabCtrl32 || kind == dkTabSheet; }

}  // namespace

void InstallDesignLayer() {
    // Registers the design layer with the edit forms: a check that a connection is open, applying
    // the preset company's design to a form, and opening the designer.
    SetConnectionCurrentHook([] { return CurrentConnection() && CurrentConnection()->Connected(); });
    SetApplyDesignHook([](TQuorDBEditForm *form) { LoadFormDesign(form, GetDenFirmaPresc()); });
    SetDesignerLauncher([](TQuorDBEditForm *form) { ShowDesignForm(form); });
}

void LoadFormDesign(TQuorDBEditForm *form, const QString &company) {
    // No design is loaded while the designer is open.
    if (!form || ProgramSwitches().DesignerOpen)
        return;
    if (!form->ControlsTbl)
        form->InitDesignTables();
    // The general and action file names do not depend on the company; a company file is looked up
    // only when a company is given.
    const TDesignFileNames names = DesignFileNames(ConfigDir, form->SaveName, QString());
    form->DesignTblNameAll = names.All;
    form->DesignTblNameACT = names.Actions;
    form->DesignTblName.clear();
    if (!company.isEmpty()) {
        // The company name becomes part of a file name, so it must pass IsSafePathComponent and
        // must not contain "..".
        if (IsSafePathComponent(company) && !company.contains(QLatin1String("..")))
            form->DesignTblName = DesignFileNames(ConfigDir, form->SaveName, company).Company;
        else
            // The company's own file is left out; the general design still applies.
            ReportDesign(QStringLiteral("Numele firmei nu poate fi folosit ca nume de fisier:#[") + company + u']');
    }
    const QString companyFile = form->DesignTblName;
    // The action design is loaded first, then the general design into DesignTbl, then the company
    // design into DesignTblAll, whose rows are appended after the general rows in DesignTbl.
    LoadOrEmpty(Table(form->DesignTblACT), form->DesignTblNameACT, true);
    TFDMemTable &design = Table(form->DesignTbl);
    LoadOrEmpty(design, form->DesignTblNameAll, false);
    TFDMemTable &company_ = Table(form->DesignTblAll);
    LoadOrEmpty(company_, companyFile, false);
    company_.First();
    while (!company_.Eof()) {
        design.Append();
        // Copies the first DesignFieldCount fields by position.
        for (int i = 0; i < DesignFieldCount; ++i)
            design.Fields(i)->SetValue(company_.Fields(i)->Value());
        design.Post();
        company_.Next();
    }
    // OrigDesignTbl starts empty for each load.
    MakeTblDesign(Table(form->OrigDesignTbl));
    ExecDesign(form);
}

void ExecDesign(TQuorDBEditForm *form) {
    // Does nothing unless the form has an open design table.
    if (!form || !form->DesignTbl || !form->DesignTbl->Active())
        return;
    if (!form->ControlsTbl)
        form->InitDesignTables();
    if (!form->OrigDesignTbl->Active())
        MakeTblDesign(*form->OrigDesignTbl);
    TFDMemTable &design = *form->DesignTbl;
    TFDMemTable &controls = *form->ControlsTbl;
    TFDMemTable &parents = *form->ParentsTbl;
    TDesignTool tool(form, true, form->OrigDesignTbl.get(), &design, &controls);
    CleanControlsTable(controls);
    design.SetIndexName(QStringLiteral("TreeTip"));

    // Containers first: "TreeTip" meets a parent's path before its children's.
    for (design.First(); !design.Eof(); design.Next()) {
        const int kind = design.Fields(dfTip)->AsInteger();
        if (!IsContainerKind(kind))
            continue;
        const QString parentName = design.Fields(dfParentName)->AsString();
        // A container whose parent is not yet in ParentsTbl is reported and skipped, and the
        // containers inside it then fail the same way.
        if (!FindRow(parents, parentName)) {
            ReportDesign(QStringLiteral("Parent not found!#[") + parentName + u']');
            continue;
        }
        QWidget *parent = ControlOf(parents);
        const QString name = design.Fields(dfName)->AsString();
        // Creating and initialising a control may move the design cursor, so the row is bookmarked
        // and returned to before the loop's Next.
        const TBookmark at = design.GetBookmark();
        if (design.Fields(dfCustom)->AsInteger() == 1) {
            form->setProperty("Customizable", true);
            QWidget *created = nullptr;
            if (kind == dkTabSheet)
                created = tool.NewTQuorTabSheet(qobject_cast<TQuorTabCtrl32 *>(parent));
            else
                created = tool.NewControl(kind, parent);
            if (!created) {
                ReportDesign(QStringLiteral("Control not found!#[") + name + u']');
                continue;
            }
            created->setObjectName(name);
            try {
                // A container that fails to initialise is deleted and never registered, so its
                // children are skipped too.
                tool.Init(created, kind);
            } catch (...) {
                delete created;
                continue;
            }
            design.GotoBookmark(at);
            // Registering it under its own name and parent lets later rows place children in it.
            AppendParentRow(parents, created, parent);
            if (kind == dkTabSheet) {
                if (auto *tabs = qobject_cast<TQuorTabCtrl32 *>(parent))
                    tabs->SetActivePageIndex(0);
            }
        } else if (FindRow(parents, name)) {
            try {
                tool.Init(ControlOf(parents), kind);
            } catch (...) {
            }
            design.GotoBookmark(at);
        }
    }
    // From here on, lookups by name use the ControlName index.
    parents.SetIndexName(QStringLiteral("ControlName"));
    controls.SetIndexName(QStringLiteral("ControlName"));

    for (design.First(); !design.Eof(); design.Next()) {
        const int kind = design.Fields(dfTip)->AsInteger();
        if (IsContainerKind(kind))
            continue;
        const QString name = design.Fields(dfName)->AsString();
        const bool custom = design.Fields(dfCustom)->AsInteger() != 0;
        const TBookmark at = design.GetBookmark();
        QWidget *control = nullptr;
        bool added = false;
        // A custom control is made only when its parent is registered; otherwise it is reported as
        // not found below.
        if (custom) {
            if (FindRow(parents, design.Fields(dfParentName)->AsString())) {
                form->setProperty("Customizable", true);
                try {
                    control = tool.NewControl(kind, ControlOf(parents));
                } catch (...) {
                    control = nullptr;
                }
                if (control) {
                    control->setObjectName(name);
                    added = true;
                    if (kind == dkDBGrid)
                        form->CustomGrids.append(control);
                }
            }
        } else if (kind == dkForm) {
            control = form;
        } else if (FindRow(controls, name)) {
            control = ControlOf(controls);
        }
        if (!control) {
            // Only custom rows are reported; a row for a form control that is gone or hidden is
            // skipped without a message.
            if (design.Fields(dfCustom)->AsInteger() == 1)
                ReportDesign(QStringLiteral("Control not found!#[") + name + u']');
            continue;
        }
        try {
            design.GotoBookmark(at);
            tool.Init(control, kind);
            // Columns are made only for grids created here, once Init has run on them.
            if (added && kind == dkDBGrid)
                tool.CreateGridColums(control);
            control->update();
        } catch (const std::exception &error) {
            TraceMsg(DesignCaption + QStringLiteral(": "), QString::fromUtf8(error.what()));
            // The form's own control stays: its code may still refer to it.
            if (added) {
                form->CustomGrids.removeAll(control);
                delete control;
            }
        }
        design.GotoBookmark(at);
    }
}

// --- Configuration files ---------------------------------------------------------------------

namespace {

// The layout save names of the form's grids, the last owned first.
QStringList GridSaveNames(TQuorDBEditForm *form) {
    // Walks the owned components from the last. A grid without a layout child adds an empty name,
    // so there is one entry for each grid.
    QStringList names;
    const QList<QObject *> owned = OwnedComponents(form);
    for (auto it = owned.crbegin(); it != owned.crend(); ++it)
        if (auto *grid = qobject_cast<TQuorDBCustomGrid *>(*it)) {
            const auto *layout = grid->findChild<TQuorGridLayout *>();
            names << (layout ? layout->SaveName : QString());
        }
    return names;
}

}  // namespace

QStringList getDesignFileList(TQuorDBEditForm *form) {
    // The list may hold empty names, for example DesignTblName when no company file was used.
    QStringList list{form->SaveName, form->DesignTblName, form->DesignTblNameAll, form->DesignTblNameACT};
    list << GridSaveNames(form);
    return list;
}

QStringList ChooseConfig(TQuorDBEditForm *form) {
    // The design files are reduced to their file names, and every name is looked up under
    // ConfigDir.
    QList<QPair<QString, QString>> offered{{QStringLiteral("Info General"), form->SaveName},
                                           {QStringLiteral("Design firma"), ExtractFileName(form->DesignTblName)},
                                           {QStringLiteral("Design general"), ExtractFileName(form->DesignTblNameAll)},
                                           {QStringLiteral("Design actiuni"), ExtractFileName(form->DesignTblNameACT)}};
    for (const QString &name : GridSaveNames(form))
        offered.append(qMakePair(QStringLiteral("Grila"), name));
    TChooseFrm *chooser = CreateChooseFrm(QStringLiteral("Configurari macheta"));
    // Only names that are not empty and exist under ConfigDir become lines in the chooser.
    for (const auto &[label, name] : offered)
        if (!name.isEmpty() && QFileInfo::exists(ConfigDir + name))
            chooser->NewLine(label + QStringLiteral(" ( ") + name + QStringLiteral(" )"), true, 0, 0, 0, 0, 0);
    QStringList chosen;
    if (ShowChooseFrm(nullptr)) {
        for (int i = 0; i < chooser->Count(); ++i) {
            if (!chooser->Selectat(i))
                continue;
            const QString line = chooser->Denumirea(i);
            // The file name is taken back from between "( " and " )" in the line text, so "Grila (
            // a.ini )" gives "a.ini".
            const qsizetype open = line.indexOf(QLatin1String("( "));
            const qsizetype close = line.indexOf(QLatin1String(" )"), open + 2);
            if (open >= 0 && close > open)
                chosen << line.mid(open + 2, close - open - 2);
        }
    }
    // The chooser is freed whether or not the user confirmed.
    FreeChooseFrm();
    return chosen;
}

void ExportConfig(TQuorDBEditForm *form, const QStringList &files) {
    try {
        // Writer errors are swallowed, but ReleaseWriter runs either way.
        TQuorPersistenceConfig::SetPersistencePath(ConfigDir + form->SaveName);
        form->WriteObj(TQuorPersistenceConfig::GetWriter());
    } catch (...) {
    }
    TQuorPersistenceConfig::ReleaseWriter();
    for (const QString &file : files)
        StoreConfigFile(file, 0, -1, nullptr);
}

void ResetColors(TQuorDBEditForm *form) {
    // Nothing changes unless the user picks at least one file.
    const QStringList chosen = ChooseConfig(form);
    if (chosen.isEmpty())
        return;
    const TFormsPalette &defaults = DefaultFormsPalette();
    FormsPalette() = defaults;
    // Writes the default palette to DESIGN.INI as nine keys, 1.1 to 3.3. Key r.c takes entry
    // (r-1)*3+c-1, so key 2.3 takes entry 5.
    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= 3; ++column)
            WriteIniString(QStringLiteral("QRX_FORMS_PALETTE"), QString::number(row) + u'.' + QString::number(column),
                           QString::number(defaults[static_cast<std::size_t>((row - 1) * 3 + column - 1)]),
                           QStringLiteral("DESIGN.INI"));
    for (const QString &name : chosen)
        // A name from the chooser is a file name of the form's own; nothing else is removed.
        if (IsSafePathComponent(name))
            QFile::remove(ConfigDir + name);
    // The next close writes the colour: the remembered one differs from it.
    const TColor designed = form->OldFrmColor();
    form->SetColor(designed);
    form->SetOldFrmColor(designed - 1);
    form->resize(form->width() + 1, form->height());
    // Fields a deleted design had marked as used are read again as the provider keeps them.
    GetExtensionDefs(1);
    MesajReload();
}

void MesajReload() {
    QuorMessageDlgCall(QStringLiteral("``##Reincarca macheta pentru a vedea modificarile!##"), DesignCaption,
                       mtInformation, mbOK);
}
