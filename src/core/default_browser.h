#pragma once
// Opening an address in the desktop's default browser.

#include <QString>

// The desktop's opener (xdg-open) found on PATH, or empty when there is none.
QString DefaultBrowserPath();

// Hands an http, https or file address to the desktop's opener, as one argument; anything
// else (another scheme, a bare path, text that is not an address) is refused. True when the
// opener started; failures are otherwise silent.
bool OpenInDefaultBrowser(const QString &address);
