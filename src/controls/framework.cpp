#include "controls/framework.h"

#include "controls/forms/form_helpers.h"
#include "controls/themes/image_source.h"
#include "core/persistence.h"
#include "core/shared_records.h"
#include "core/text_modules.h"
#include "core/translation.h"

void StartFramework(int scale) {
    CreateFrameworkTextModules();
    CreateImageSource(scale);
    InitializeSharedRecords();
    // The window order behind RemoveChildForm is followed from the start: the first removal
    // of a run already knows which window to hand the focus to.
    TWindowActivationOrder::Instance();
}

void StopFramework() {
    FinalizeSharedRecords();
    // The layout store's and the translation store's reader and writer, unflushed, and paths.
    TQuorPersistenceConfig::Finalize();
    FreeImageSource();
    TQuorPersistenceTrad::Finalize();
    FreeFrameworkTextModules();
}
