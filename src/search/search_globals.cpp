#include "search/search_globals.h"

#include <QWidget>

bool AutoDisconnected = false;
bool RecorderOn = false;
bool ForcedClosing = false;
bool SelectAllStop = false;
bool TestingViews = false;
TNavigatorHook NavigatorHook;
TChangeLogHook ChangeLogHook;
QPointer<QWidget> CurrentSearchFormExt;
