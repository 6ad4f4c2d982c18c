#pragma once

// The program's main procedure: reads the command line and runs one filing.
// Returns the process exit code.
int StartDeclProgram(int argc, char **argv);
