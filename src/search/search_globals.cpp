#include "search/search_globals.h"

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
QPointer<QWidget> CurrentSearchFormExt;
