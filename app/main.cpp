#include "controls/framework.h"
#include "decl/startup.h"
#include "platform/ui/application.h"
#include "program_layers.h"

int main(int argc, char **argv) {
    // The application object comes first, so that what an event handler lets escape reaches
    // the data layer's handler. Qt sees no argument of the suite's.
    int qtArgc = 1;
    TApplication application(qtArgc, argv);
    StartProgramLayers();
    const int exitCode = StartDeclProgram(argc, argv);
    StopProgramLayers();
    StopFramework();
    return exitCode;
}
