#include "decl/startup.h"

int main(int argc, char **argv) {
    return StartDeclProgram(argc, argv);
}
