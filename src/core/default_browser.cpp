#include "core/default_browser.h"

#include <QUrl>

#include "platform/os/process.h"

QString DefaultBrowserPath() { return FindExecutableOnPath(QStringLiteral("xdg-open")); }

namespace {

bool IsBrowsable(const QUrl &url) {
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();  // QUrl keeps it in lower case
    if (scheme == QLatin1String("file"))
        return !url.path().isEmpty();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return false;
}

}  // namespace

bool OpenInDefaultBrowser(const QString &address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!IsBrowsable(url))
        return false;
    const QString browser = DefaultBrowserPath();
    if (browser.isEmpty())
        return false;
    // The encoded form holds no blank or control character and cannot pass for an option.
    return StartDetached(browser, {QString::fromLatin1(url.toEncoded())});
}
