#include "controls/dialogs/message_dlg.h"
#include "controls/framework.h"
#include "data/data_framework.h"
#include "decl/startup.h"
#include "designer/design_layer.h"
#include "designer/wizard_recording.h"
#include "efactura/efactura_filing.h"
#include "efactura/service_client.h"
#include "etransport/etransport_filing.h"
#include "platform/ui/application.h"
#include "platform/ui/widget_map.h"
#include "saft/saft_filing_object.h"
#include "search/mini_filter.h"
#include "search/search_form.h"

int main(int argc, char **argv) {
    // The kinds live in libraries above the start-up: they are registered here, by hand,
    // since a self-registering object in a static library would be dropped by the linker.
    RegisterSaftKind();
    RegisterEFacturaKind();
    RegisterETransportKind();
    RegisterEFacturaValidationClient();
    // Messages of the layers below the controls reach the framework's message dialog.
    InstallMessageDialog();
    // Edit forms apply the user's designs while a connection is current (none in the filing).
    InstallDesignLayer();
    // The grids' column chooser and filter-cell editor live above them.
    InstallSearchConfigHooks();
    // The data views open their records' search forms through this layer.
    InstallSearchForms();
    // The application object comes first, so that what an event handler lets escape reaches
    // the data layer's handler. Qt sees no argument of the suite's.
    int qtArgc = 1;
    TApplication application(qtArgc, argv);
    // Tests that drive the built program find its windows and buttons through this map.
    InstallWidgetMapFromEnvironment();
    // The edit forms' F7 / F8 reach wizard recording and playback.
    InstallWizardRecording();
    StartDataFramework();
    const int exitCode = StartDeclProgram(argc, argv);
    StopDataFramework();
    StopFramework();
    return exitCode;
}
