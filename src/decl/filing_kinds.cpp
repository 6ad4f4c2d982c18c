#include "decl/filing_kinds.h"

#include <QHash>

namespace {

QHash<QString, TFilingFactory> &Kinds() {
    static QHash<QString, TFilingFactory> kinds;
    return kinds;
}

}  // namespace

void RegisterFilingKind(const QString &kind, TFilingFactory factory) { Kinds().insert(kind, std::move(factory)); }

void UnregisterFilingKind(const QString &kind) { Kinds().remove(kind); }

TFilingFactory FilingKindFactory(const QString &kind) { return Kinds().value(kind); }
