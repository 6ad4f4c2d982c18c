#include "data/sql_markers.h"

#include "platform/widgets/program_switches.h"

namespace {

QString ExpandFilterMarkers(QString text, bool withFilter, const QString &filter) {
    const bool empty = !withFilter || filter.isEmpty();
    text = ReplaceMarker(text, QStringLiteral("<where_filter>"), empty ? QString() : QStringLiteral(" WHERE ") + filter);
    text = ReplaceMarker(text, QStringLiteral("<and_filter>"), empty ? QString() : QStringLiteral(" AND ") + filter);
    return ReplaceMarker(text, QStringLiteral("<pk_code>"), withFilter ? filter : QString());
}

}  // namespace

QString ReplaceMarker(const QString &text, const QString &marker, const QString &by) {
    QString out = text;
    return out.replace(marker, by, Qt::CaseInsensitive);
}

QString SQLNowExpr() {
    return ProgramSwitches().PostgreSQLMode ? QStringLiteral("CURRENT_TIMESTAMP") : QStringLiteral("SysDate");
}

QString SQLVarcharCast() { return ProgramSwitches().PostgreSQLMode ? QStringLiteral("::varchar") : QString(); }

QString SQLAddressExpr(const QString &arguments, const QString &schema) {
    if (ProgramSwitches().PostgreSQLMode)
        return QStringLiteral("(Select GetAdresa.QRX_Result from  ") + schema + QStringLiteral(".GetAdresa (Null,") +
               arguments + QStringLiteral("))");
    return schema + QStringLiteral(".GetAdresa (") + arguments + u')';
}

QString PkgNameForPostgres(const QString &text) {
    const QString source = ReplaceMarker(text, QStringLiteral("pkg_"), QStringLiteral("PKG_"));
    QString out;
    qsizetype from = 0;
    while (true) {
        const qsizetype pkg = source.indexOf(QStringLiteral("PKG_"), from);
        if (pkg < 0)
            break;
        const qsizetype dot = source.indexOf(u'.', pkg + 5);
        // A package name with no dot after it anywhere stays as it is.
        if (dot < 0)
            break;
        out += QStringView(source).mid(from, dot - from);
        out += u'_';
        from = dot + 1;
    }
    out += QStringView(source).mid(from);
    return out;
}

QString QualifyOwnerName(const QString &owner, const QString &name) {
    const QString prefix = owner.contains(u'.') ? owner : owner + u'.';
    if (name.contains(u'.')) {
        QString out = ReplaceMarker(name, QStringLiteral("<owner>."), prefix);
        out = ReplaceMarker(out, QStringLiteral("<owner>"), prefix);
        return ReplaceMarker(out, QStringLiteral("<admin>"), QString::fromLatin1(AdminSchema));
    }
    return prefix + name;
}

QString ExpandSQLMarkers(const QString &text, bool withFilter, const QString &filter) {
    QString out = ReplaceMarker(text, QStringLiteral("<owner>."), QString());
    out = ReplaceMarker(out, QStringLiteral("<admin>"), QString::fromLatin1(AdminSchema));
    return ExpandFilterMarkers(out, withFilter, filter);
}

void TQuorDBSQLProperty::SetText(const QString &text) {
    QStringList::operator=(text.split(u'\n'));
    Changed();
}

QString TQuorDBSQLProperty::SQLWithOwner() const { return QualifyOwnerName(dbOwnerPrefix_, Text().trimmed()); }

QString TQuorDBMarkedSQLProperty::SQLWithOwner() const {
    const QString out = ReplaceMarker(Text(), QStringLiteral("<owner>"), DBOwnerPrefix());
    return ReplaceMarker(out, QStringLiteral("<admin>"), QString::fromLatin1(AdminSchema));
}

QString TQuorDBPatternSQLProperty::SQLWithOwner() const {
    return ExpandFilterMarkers(TQuorDBMarkedSQLProperty::SQLWithOwner(), FilteringEnabled(), SimpleFilter());
}
