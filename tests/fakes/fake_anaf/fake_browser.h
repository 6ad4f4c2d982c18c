#pragma once
// The user's browser in OAuth 2 tests: opens the authorization page of the fake service
// (trusting the test authority), and follows its redirect to the program's listener, on a
// thread of its own as a real browser would. Installed as the browser launcher while it lives.

#include "platform/http/oauth2_login.h"

#include <QString>
#include <thread>
#include <vector>

class TFakeBrowser {
public:
    explicit TFakeBrowser(const QString &caFile);
    ~TFakeBrowser();
    TFakeBrowser(const TFakeBrowser &) = delete;
    TFakeBrowser &operator=(const TFakeBrowser &) = delete;

    // Before following the redirect, calls the listener once with a forged state.
    bool ForgeStateFirst = false;
    // Opens nothing: the user closes the browser.
    bool StayAway = false;

    QString OpenedUrl() const { return openedUrl_; }

private:
    bool Open(const QString &url);

    QString caFile_;
    QString openedUrl_;
    TBrowserLauncher previous_;
    std::vector<std::thread> threads_;
};
