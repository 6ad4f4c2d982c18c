#include "program_layers.h"

#include "controls/dialogs/message_dlg.h"
#include "data/data_framework.h"
#include "designer/design_layer.h"
#include "designer/wizard_recording.h"
#include "efactura/efactura_filing.h"
#include "efactura/service_client.h"
#include "etransport/etransport_filing.h"
#include "platform/ui/widget_map.h"
#include "saft/saft_filing_object.h"
#include "search/mini_filter.h"
#include "search/search_form.h"

void StartProgramLayers() {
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
    // The data views open their records' search forms through this layer, and the documents
    // of a multi-document view hand the list back to its search form.
    InstallSearchForms();
    // Tests that drive the built program find its windows and buttons through this map.
    InstallWidgetMapFromEnvironment();
    // The edit forms' F7 / F8 reach wizard recording and playback.
    InstallWizardRecording();
    StartDataFramework();
}

void StopProgramLayers() { StopDataFramework(); }
