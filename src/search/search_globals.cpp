#include "search/search_globals.h"

#include <QWidget>

bool AutoDisconnected = false;
bool RecorderOn = false;
TNavigatorHook NavigatorHook;
TChangeLogHook ChangeLogHook;
QPointer<QWidget> CurrentSearchFormExt;
