/*
 * Expands the angle-bracket markers in SQL texts and builds the small expressions that differ
 * between Oracle and PostgreSQL, with ReplaceMarker as the one substitution step under all of
 * them. The three property classes stack their SQLWithOwner: the plain one qualifies a bare name,
 * the marked one expands "<owner>" and "<admin>" in free SQL, and the pattern one then expands the
 * filter markers on that result.
 */
#include "data/sql_markers.h"

#include "platform/widgets/program_switches.h"

namespace {

QString ExpandFilterMarkers(QString text, bool withFilter, const QString &filter) {
    // "<where_filter>" and "<and_filter>" vanish when filtering is off or the filter is empty.
    // "<pk_code>" takes the filter whenever withFilter is set, even an empty one. With filter
    // "ID=5", "<where_filter>" becomes " WHERE ID=5".
    const bool empty = !withFilter || filter.isEmpty();
    text = ReplaceMarker(text, QStringLiteral("<where_filter>"), empty ? QString() : QStringLiteral(" WHERE ") + filter);
    text = ReplaceMarker(text, QStringLiteral("<and_filter>"), empty ? QString() : QStringLiteral(" AND ") + filter);
    return ReplaceMarker(text, QStringLiteral("<pk_code>"), withFilter ? filter : QString());
}

}  // namespace

QString ReplaceMarker(const QString &text, const QString &marker, const QString &by) {
    QString out = text;
    // Works on a copy. The case-insensitive match lets "<OWNER>" or "<Owner>" match the same
    // marker.
    return out.replace(marker, by, Qt::CaseInsensitive);
}

QString SQLCodeOnly(const QString &text) {
    QString mask = text;
    const int n = static_cast<int>(mask.size());
    // Keeps line breaks and clamps at the text's end, so an unterminated literal or comment is
    // blanked only up to the end and line positions stay aligned.
    auto blank = [&](int from, int to) {
        for (int k = from; k < to && k < n; ++k)
            if (mask[k] != u'\n')
                mask[k] = u' ';
    };
    int i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {  // a doubled quote stays inside
            int j = i + 1;
            // Stops at a closing quote not followed by the same quote; a doubled quote is stepped
            // over by two. For 'it''s', the '' pair is skipped and the scan ends on the last
            // quote, which blank(i, j + 1) includes.
            while (j < n && !(text[j] == c && !(j + 1 < n && text[j + 1] == c)))
                j += text[j] == c ? 2 : 1;
            blank(i, j + 1);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            // A "--" comment is blanked up to its line break, which stays.
            int j = static_cast<int>(text.indexOf(u'\n', i));
            if (j < 0)
                j = n;
            blank(i, j);
            i = j;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            int j = static_cast<int>(text.indexOf(QStringLiteral("*/"), i + 2));
            j = j < 0 ? n : j + 2;
            blank(i, j);
            i = j;
        } else {
            ++i;
        }
    }
    return mask;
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
    // Unifies any case of "pkg_" (case-insensitive replace) so the search below sees only "PKG_".
    const QString source = ReplaceMarker(text, QStringLiteral("pkg_"), QStringLiteral("PKG_"));
    QString out;
    qsizetype from = 0;
    while (true) {
        const qsizetype pkg = source.indexOf(QStringLiteral("PKG_"), from);
        if (pkg < 0)
            break;
        // Searches from pkg + 5, past "PKG_" and one name character, so only the dot ending the
        // package name becomes '_'. A schema dot before the package stays:
        // "QUORADMIN.PKG_LIST_UTILS.GET_SEQ_NEXTVAL" becomes
        // "QUORADMIN.PKG_LIST_UTILS_GET_SEQ_NEXTVAL".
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
    // The owner gets a trailing dot unless it already contains one.
    const QString prefix = owner.contains(u'.') ? owner : owner + u'.';
    if (name.contains(u'.')) {
        // Both "<owner>." and "<owner>" take the dotted prefix, so "<owner>.T" and "<owner>T" both
        // give "ABC.T" for owner "ABC". A dotted name without markers comes back unchanged.
        QString out = ReplaceMarker(name, QStringLiteral("<owner>."), prefix);
        out = ReplaceMarker(out, QStringLiteral("<owner>"), prefix);
        return ReplaceMarker(out, QStringLiteral("<admin>"), QString::fromLatin1(AdminSchema));
    }
    return prefix + name;
}

QString ExpandSQLMarkers(const QString &text, bool withFilter, const QString &filter) {
    // Only "<owner>." is removed, so the names are left unqualified. A bare "<owner>" without a
    // dot is not touched here.
    QString out = ReplaceMarker(text, QStringLiteral("<owner>."), QString());
    out = ReplaceMarker(out, QStringLiteral("<admin>"), QString::fromLatin1(AdminSchema));
    return ExpandFilterMarkers(out, withFilter, filter);
}

void TQuorDBSQLProperty::SetText(const QString &text) {
    // Stores one list entry per line; Text() joins them back with '\n'.
    QStringList::operator=(text.split(u'\n'));
    Changed();
}

QString TQuorDBSQLProperty::SQLWithOwner() const { return QualifyOwnerName(dbOwnerPrefix_, Text().trimmed()); }

// Here the prefix is inserted exactly as set, with no dot added, unlike QualifyOwnerName.
QString TQuorDBMarkedSQLProperty::SQLWithOwner() const {
    const QString out = ReplaceMarker(Text(), QStringLiteral("<owner>"), DBOwnerPrefix());
    return ReplaceMarker(out, QStringLiteral("<admin>"), QString::fromLatin1(AdminSchema));
}

QString TQuorDBPatternSQLProperty::SQLWithOwner() const {
    // The filter markers are expanded after the owner and admin markers.
    return ExpandFilterMarkers(TQuorDBMarkedSQLProperty::SQLWithOwner(), FilteringEnabled(), SimpleFilter());
}
