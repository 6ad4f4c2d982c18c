#pragma once
// Framework switches and hooks the record search forms read (with SearchFormSwitches() of
// search_base_form.h). The hosting application sets
// them; nothing in this program assigns the hooks.

#include "core/shared_records.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QObject;
class QWidget;
class TDataSet;
class TQuorDBCustomGrid;

// Closing without the usual questions (set with AutoDisconnected): open documents do not keep
// a search form open.
extern bool ForcedClosing;
// When the program counted itself disconnected, and the two notices still to give: the main
// window's and the next form's.
extern QDateTime AutoDisconnectTime;
extern bool AutoDisconnectNoticeMain;
extern bool AutoDisconnectNoticeForms;
// Set by a view's choose handler to end a "select all" early (and keep the form open).
extern bool SelectAllStop;
// The UI recorder is recording.
extern bool RecorderOn;

// The document navigator over a view's rows, and the change history of one record.
using TNavigatorHook = std::function<void(TDataSet *dataSet)>;
using TChangeLogHook = std::function<void(QObject *module, const QString &tableName, int, int, qint64 code)>;
extern TNavigatorHook NavigatorHook;
extern TChangeLogHook ChangeLogHook;

// The developer tool is opening every view of a module (TestViews).
extern bool TestingViews;

// The detailed search form that last had the focus.
extern QPointer<QWidget> CurrentSearchFormExt;
// The standard search form being shown.
extern QPointer<QWidget> CurrentSearchForm;
// The search grid of the search form shown last, and the one before.
extern QPointer<TQuorDBCustomGrid> CurrentSearchGrid;
extern QPointer<TQuorDBCustomGrid> PrevSearchGrid;
// The option the application's main window ran last; a search form remembers it when it shows
// (the developers' QA marks name it). Nothing in this program sets it.
extern QPointer<QAction> CurrentAction;
