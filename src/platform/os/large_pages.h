#pragma once

// Large tables (a million rows of a filing) live in about a gigabyte of heap. With 4 KiB pages
// most of their load time goes to first-touch page faults; the C library backs its heap with
// transparent huge pages only when its tunable says so, and it reads tunables only at start.
// So the program restarts itself once with the tunable set. Call first thing in main(); it
// returns only when no restart was needed or the restart failed (the run then goes on as is).
void RestartWithLargePages(int argc, char **argv);
