#include "decl/transmission_client.h"

#include <QMap>

namespace {

QMap<QString, TTransmissionClientFactory> &Factories() {
    static QMap<QString, TTransmissionClientFactory> factories;
    return factories;
}

bool AsciiAlnum(QChar c, bool letters) {
    return (c >= u'0' && c <= u'9') || (letters && ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')));
}

bool FormOf(const QString &text, bool letters) {
    if (text.isEmpty() || text.size() > 20)
        return false;
    for (const QChar c : text)
        if (!AsciiAlnum(c, letters))
            return false;
    return true;
}

}  // namespace

TTransmissionClientFactory SetTransmissionClientFactory(const QString &kind, TTransmissionClientFactory factory) {
    TTransmissionClientFactory previous = Factories().value(kind);
    if (factory)
        Factories().insert(kind, std::move(factory));
    else
        Factories().remove(kind);
    return previous;
}

std::unique_ptr<TTransmissionClient> CreateTransmissionClient(const QString &kind) {
    const auto found = Factories().constFind(kind);
    return found == Factories().constEnd() ? nullptr : (*found)();
}

bool IsServiceIdForm(const QString &id) { return FormOf(id, false); }
bool IsUitForm(const QString &uit) { return FormOf(uit, true); }
