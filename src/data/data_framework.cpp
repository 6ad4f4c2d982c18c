#include "data/data_framework.h"

#include "data/database_errors.h"
#include "data/field_classes.h"

void StartDataFramework() {
    RegisterQRDateTimeField();
    InstallDatabaseErrorHandler();
}

void StopDataFramework() { RemoveDatabaseErrorHandler(); }
