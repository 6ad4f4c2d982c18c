#pragma once
// What the data layer sets up when the program starts and takes down when it ends: the
// date-time field class of every data set, the application-wide database-error handler, the
// loader of the user's rights and the trace window's lines of queries, stored procedures and
// data modules.

#include <QString>

void StartDataFramework();
void StopDataFramework();

// The folder in which the SQL translator exchanges its request and answer files with the
// outside parser process; a host may point it elsewhere. Empty (the initial value): the
// translator's own folder under the user's runtime folder.
QString &OraToPGServerPath();
