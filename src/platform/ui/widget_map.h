#pragma once
// A map of the shown windows for tests that drive the built program from outside, with the
// X server's mouse and keys: when the environment variable QRDECL_WIDGET_MAP names a file,
// the program rewrites that file (under a temporary name, then renamed) whenever a widget is
// shown, hidden, moved or resized, or a window exposed. One line per window the X server
// shows (exposed) and per visible named widget of it:
//   name <TAB> class <TAB> x <TAB> y <TAB> width <TAB> height <TAB> window name
// in screen coordinates; windows first (their own name in the last column), then their
// widgets; last, under the name "@focus", the widget that holds the keyboard (its class, place
// and window) when one of the program's windows is active. It holds names and places only,
// never a value the user typed. Without the variable nothing is installed.

// Call once the application object exists.
void InstallWidgetMapFromEnvironment();
