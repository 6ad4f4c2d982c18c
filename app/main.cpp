#include "decl/startup.h"
#include "platform/os/large_pages.h"

int main(int argc, char **argv) {
    RestartWithLargePages(argc, argv);
    return StartDeclProgram(argc, argv);
}
