/*
 * Defines the switches, hooks and current-form pointers declared in search_globals.h; every flag
 * starts false, the disconnect time null, and each hook and pointer empty.
 */
#include "search/search_globals.h"

#include "grids/db_grid.h"

#include <QAction>
#include <QWidget>

bool RecorderOn = false;
bool ForcedClosing = false;
bool SelectAllStop = false;
QDateTime AutoDisconnectTime;
bool AutoDisconnectNoticeMain = false;
bool AutoDisconnectNoticeForms = false;
bool TestingViews = false;
TNavigatorHook NavigatorHook;
TChangeLogHook ChangeLogHook;
// These QPointer entries become null by themselves once the widget, grid or action they track is
// destroyed.
QPointer<QWidget> CurrentSearchFormExt;
QPointer<QWidget> CurrentSearchForm;
QPointer<TQuorDBCustomGrid> CurrentSearchGrid;
QPointer<TQuorDBCustomGrid> PrevSearchGrid;
QPointer<QAction> CurrentAction;
