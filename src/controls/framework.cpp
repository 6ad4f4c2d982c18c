#include "controls/framework.h"

#include "controls/themes/image_source.h"
#include "core/shared_records.h"
#include "core/text_modules.h"

void StartFramework(int scale) {
    CreateFrameworkTextModules();
    CreateImageSource(scale);
    InitializeSharedRecords();
}

void StopFramework() {
    FinalizeSharedRecords();
    FreeImageSource();
    FreeFrameworkTextModules();
}
