#pragma once
// The browser part of an OAuth 2 authorization-code login: the authorization page opens in
// the system browser, and a one-shot listener on the loopback address receives the
// redirect that carries the code. A random `state` goes out with the request and must come
// back unchanged, so a redirect that this login did not ask for is refused.
//
// The redirection endpoint must be "http://127.0.0.1:<port>/<path>" (or "localhost"):
// the listener binds to that port on 127.0.0.1 only.

#include <QString>
#include <functional>

struct TOAuth2LoginRequest {
    QString AuthorizeUrl;   // "https://<login host>/.../authorize"
    QString ClientId;
    QString RedirectUri;
    QString ExtraQuery;     // appended as given, e.g. "&token_content_type=jwt"
    int TimeoutMs = 300000; // how long the user has to finish in the browser
};

struct TOAuth2LoginResult {
    bool AccessDenied = false;  // the redirect said "error=access_denied"
    QString Code;               // empty when no code came back
    QString ErrorText;          // why there is no code, for the developer; never a secret
};

TOAuth2LoginResult RunOAuth2Login(const TOAuth2LoginRequest &request);

// Opens a URL for the user; true when the browser started. The default runs "xdg-open".
// Tests replace it with a browser of their own. Returns the launcher it replaces; an empty
// function puts the default back.
using TBrowserLauncher = std::function<bool(const QString &url)>;
TBrowserLauncher SetBrowserLauncher(TBrowserLauncher launcher);
