#include "decl/startup.h"

int StartDeclProgram(int argc, char **argv) {
    (void)argv;
    // Four to seven positional arguments; anything else ends at once with code 1.
    const int count = argc - 1;
    if (count < 4 || count > 7)
        return 1;
    return 0;
}
