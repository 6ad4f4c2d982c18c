#pragma once
// The clients' settings pointed at the fake service: token and API host on its token
// listener, certificate host on its certificate listener, login and public host on its
// public listener; short time-outs, so a stalled answer ends a test quickly.

#include "efactura/service_client_common.h"
#include "fakes/fake_anaf/fake_anaf_service.h"

inline TServiceSettings FakeServiceSettings(const TFakeAnafService &service, const QString &certificateFolder,
                                            const QString &password = {}) {
    TServiceSettings settings;
    settings.TokenHost = service.TokenHost();
    settings.CertificateHost = service.CertificateHost();
    settings.LoginHost = service.PublicHost();
    settings.ApiHost = service.TokenHost();
    settings.PublicHost = service.PublicHost();
    settings.CABundle = service.Pki().CaFile();
    settings.CertificateFolder = certificateFolder;
    settings.CertificatePassword = password;
    settings.ConnectTimeoutMs = 10000;
    settings.ReadTimeoutMs = 1500;
    settings.UploadTimeoutMs = 1500;
    settings.TokenTimeoutMs = 1500;
    settings.LoginTimeoutMs = 10000;
    return settings;
}
