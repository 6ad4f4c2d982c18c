#include "platform/widgets/program_switches.h"

TProgramSwitches &ProgramSwitches() {
    static TProgramSwitches switches;
    return switches;
}
