#include "search/search_globals.h"

#include <QWidget>

bool DataEditingAllowed = true;
bool AutoDisconnected = false;
bool AutomationMode = false;
bool RecorderOn = false;
TNavigatorHook NavigatorHook;
TChangeLogHook ChangeLogHook;
QPointer<QWidget> CurrentSearchFormExt;
