#include "fakes/fake_anaf/fake_browser.h"

#include <QUrl>
#include <QUrlQuery>

#include <httplib.h>

namespace {

// GETs an http(s) URL; the answer's Location header, empty without one.
std::string Get(const QUrl &url, const QString &caFile) {
    const std::string origin = (url.scheme() + QStringLiteral("://") + url.host() + u':' + QString::number(url.port())).toStdString();
    httplib::Client client(origin);
    if (url.scheme() == u"https")
        client.set_ca_cert_path(caFile.toStdString());
    client.enable_server_certificate_verification(true);
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    const auto result = client.Get(url.toString(QUrl::FullyEncoded | QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString());
    return result ? result->get_header_value("Location") : std::string();
}

}  // namespace

TFakeBrowser::TFakeBrowser(const QString &caFile) : caFile_(caFile) {
    previous_ = SetBrowserLauncher([this](const QString &url) { return Open(url); });
}

TFakeBrowser::~TFakeBrowser() {
    SetBrowserLauncher(previous_);
    for (std::thread &thread : threads_)
        thread.join();
}

bool TFakeBrowser::Open(const QString &url) {
    openedUrl_ = url;
    if (StayAway)
        return true;
    const bool forge = ForgeStateFirst;
    const QString ca = caFile_;
    threads_.emplace_back([url, ca, forge] {
        const QUrl redirect(QString::fromStdString(Get(QUrl(url), ca)));
        if (!redirect.isValid())
            return;
        if (forge) {
            QUrl forged = redirect;
            QUrlQuery query(forged);
            query.removeQueryItem(QStringLiteral("state"));
            query.addQueryItem(QStringLiteral("state"), QStringLiteral("forged"));
            forged.setQuery(query);
            Get(forged, ca);
        }
        Get(redirect, ca);
    });
    return true;
}
