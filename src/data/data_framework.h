#pragma once
// What the data layer sets up when the program starts and takes down when it ends: the
// date-time field class of every data set and the application-wide database-error handler.

void StartDataFramework();
void StopDataFramework();
