#pragma once
// What the framework's units make before any window exists, in their start order: the text
// modules (with the button and message-type captions), the six colour themes and the image
// source, the global module's scaled metrics and token list, and the following of the
// top-level windows' activation order (the application must exist). The program's start-up and
// every test program call the same routine, so that a window painted in a test is the window
// a user sees.

// `scale` 1 or 2 fixes the pictures' scale; 0 takes it from the primary screen. A second
// call keeps what exists.
void StartFramework(int scale = 0);
// Frees what StartFramework made, in the reverse order, and what the layout store and the
// translation store hold (reader, writer, path).
void StopFramework();
