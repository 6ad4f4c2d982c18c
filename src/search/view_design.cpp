#include "search/view_design.h"

#include "data/data_views.h"

#include <QFile>
#include <QSaveFile>

namespace {

const QString Cr = QStringLiteral("/*cr*/");
const QString CrLf = QStringLiteral("\r\n");

QString Block(const QString &name, const QString &text) {
    // For example, Block("SuplimCols", "a as b") gives "<SuplimCols \ra as b   SuplimCols> ".
    return u'<' + name + QStringLiteral(" \r") + text + QStringLiteral("   ") + name + QStringLiteral("> ");
}

// Cuts "<Name" ... "Name>" out of the text and answers what lay between.
QString CutBlock(QString &text, const QString &name) {
    const QString start = u'<' + name;
    const QString end = name + u'>';
    const qsizetype from = text.indexOf(start);
    if (from < 0)
        return QString();
    const qsizetype body = from + start.size();
    const qsizetype to = text.indexOf(end, body);
    const QString block = to < 0 ? text.mid(body) : text.mid(body, to - body);
    text.remove(from, (to < 0 ? text.size() : to + end.size()) - from);
    return block;
}

QString Lines(QString text) { return text.replace(Cr, CrLf, Qt::CaseInsensitive); }
QString NoMarks(QString text) { return text.remove(Cr, Qt::CaseInsensitive); }

// Rejects path separators, "..", ':' and NUL, so a valid name is a single file name inside the
// configuration folder.
bool SafeComponent(const QString &name) {
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QStringLiteral(".."))
        && !name.contains(u':') && !name.contains(QChar(0));
}

}  // namespace

QString DesignJoinsText(const std::vector<TViewExtraJoin> &joins) {
    QString text;
    for (const TViewExtraJoin &join : joins) {
        // A join is written only when it has an alias, a condition, and either a table or a
        // subquery.
        if (join.Alias.isEmpty() || join.JoinCond.isEmpty() || (join.TableName.isEmpty() && join.SQL.isEmpty()))
            continue;
        const QString source = join.TableName.isEmpty()
            ? QStringLiteral("/*clj*/(") + join.SQL + QStringLiteral(")/*clj*/") : join.TableName;
        text += QStringLiteral(" /*lj*/ left join ") + source + u' ' + join.Alias + QStringLiteral(" on ") + join.JoinCond + u' ';
    }
    return text;
}

QString DesignColumnsText(const std::vector<TViewExtraColumn> &columns) {
    QString text;
    for (const TViewExtraColumn &column : columns) {
        if (column.Expr.isEmpty() || column.Alias.isEmpty())
            continue;
        if (!text.isEmpty())
            text += QStringLiteral(" /*lc*/, ");
        text += column.Expr + QStringLiteral(" as ") + column.Alias;
    }
    return text;
}

QString DesignCaptionsText(const std::vector<TViewExtraColumn> &columns) {
    QString text;
    for (const TViewExtraColumn &column : columns) {
        if (column.Alias.isEmpty() || column.Display.isEmpty())
            continue;
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        // A caption is stored as "<alias caption alias>", for example "<TOT Total TOT>".
        text += u'<' + column.Alias.trimmed() + u' ' + column.Display.trimmed() + u' ' + column.Alias.trimmed() + u'>';
    }
    return text;
}

QString DesignAliasesText(const std::vector<TViewExtraColumn> &columns) {
    QStringList aliases;
    for (const TViewExtraColumn &column : columns)
        if (!column.Alias.isEmpty())
            aliases << column.Alias;
    return aliases.join(QStringLiteral(", "));
}

QStringList DesignFileStrings(const TViewDesign &design) {
    return {Block(QStringLiteral("SuplimJoins"), DesignJoinsText(design.Joins)),
            Block(QStringLiteral("SuplimCols"), DesignColumnsText(design.Columns)),
            Block(QStringLiteral("SuplimColsDisplay"), DesignCaptionsText(design.Columns)),
            Block(QStringLiteral("SuplimColsAlias"), DesignAliasesText(design.Columns))};
}

void DecodeDesignText(const QString &source, TViewDesign &design) {
    // Line breaks as the file reader gives them (CR LF), then one marker for each.
    QString text = source;
    // Both CR LF and a lone CR become one marker, including the " \r" that Block puts after each
    // opening tag.
    text.replace(CrLf, QStringLiteral("\n")).replace(u'\r', u'\n').replace(QStringLiteral("\n"), Cr);
    const QString joins = CutBlock(text, QStringLiteral("SuplimJoins"));
    // The captions block is cut before the columns block, because "<SuplimCols" is also the start
    // of "<SuplimColsDisplay".
    QString captions = CutBlock(text, QStringLiteral("SuplimColsDisplay"));
    const QString columns = CutBlock(text, QStringLiteral("SuplimCols"));

    const QString joinMark = QStringLiteral("/*lj*/ left join");
    qsizetype at = joins.indexOf(joinMark);
    while (at >= 0) {
        const qsizetype next = joins.indexOf(joinMark, at + joinMark.size());
        QString segment = joins.mid(at + joinMark.size(), next < 0 ? -1 : next - at - joinMark.size()).trimmed();
        at = next;
        TViewExtraJoin join;
        QString rest;
        const QString open = QStringLiteral("/*clj*/("), close = QStringLiteral(")/*clj*/");
        const qsizetype sqlFrom = segment.indexOf(open);
        const qsizetype sqlTo = sqlFrom < 0 ? -1 : segment.lastIndexOf(close);
        if (sqlFrom >= 0 && sqlTo > sqlFrom) {
            join.SQL = Lines(segment.mid(sqlFrom + open.size(), sqlTo - sqlFrom - open.size())).trimmed();
            rest = segment.mid(sqlTo + close.size());
        } else {
            // A table join is "T a on a.id = x.id": the table name ends at the first blank, which
            // gives TableName "T".
            const qsizetype blank = segment.indexOf(u' ');
            join.TableName = NoMarks(segment.left(blank < 0 ? segment.size() : blank)).trimmed();
            rest = blank < 0 ? QString() : segment.mid(blank);
        }
        rest = rest.trimmed();
        const qsizetype on = rest.indexOf(QStringLiteral(" on"));
        join.Alias = NoMarks(on < 0 ? rest : rest.left(on)).trimmed();
        // Skipping four characters steps over " on ", leaving Alias "a" and JoinCond "a.id =
        // x.id".
        join.JoinCond = on < 0 ? QString() : Lines(rest.mid(on + 4)).trimmed();
        design.Joins.push_back(join);
    }

    for (const QString &raw : columns.split(QStringLiteral("/*lc*/,"))) {
        const QString piece = raw.trimmed();
        // The alias follows the last " as ": an expression may hold its own (CAST(x AS y)).
        const qsizetype as = piece.lastIndexOf(QStringLiteral(" as "), -1, Qt::CaseInsensitive);
        QString expr = as < 0 ? piece : piece.left(as);
        QString alias = as < 0 ? QString() : piece.mid(as + 4);
        QString caption;
        const QString aliasName = NoMarks(alias).trimmed();
        if (!aliasName.isEmpty()) {
            const QString head = u'<' + aliasName + u' ', tail = u' ' + aliasName + u'>';
            // The caption is found between its alias's own tags and then removed, so that a
            // repeated alias takes the next matching caption.
            const qsizetype from = captions.indexOf(head);
            const qsizetype to = from < 0 ? -1 : captions.indexOf(tail, from + head.size());
            if (to >= 0) {
                caption = captions.mid(from + head.size(), to - from - head.size());
                captions.remove(from, to + tail.size() - from);
            }
        }
        // A piece holding only a marker, as an empty block leaves, counts as empty.
        for (QString *value : {&expr, &alias, &caption})
            if (value->trimmed() == Cr)
                value->clear();
        if (expr.trimmed().isEmpty() && alias.trimmed().isEmpty() && caption.trimmed().isEmpty())
            continue;
        design.Columns.push_back({Lines(expr).trimmed(), NoMarks(alias).trimmed(), NoMarks(caption).trimmed()});
    }
}

QString ViewDesignFileName(const QString &viewName, bool customForm, const QString &companyCode) {
    QString name = viewName + QStringLiteral("_Design");
    // The company suffix is added only for views that are not custom forms: ("Facturi", false,
    // "02") gives "Facturi_Design_02".
    if (!customForm)
        name += u'_' + companyCode;
    return SafeComponent(viewName) && SafeComponent(name) ? name : QString();
}

bool WriteDesignFile(const QString &path, const TViewDesign &design, QString *error) {
    // QSaveFile writes to a temporary file; only a successful commit replaces the existing file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Each of the four blocks is written on its own line, and the last line also ends with CR LF.
    file.write(EncodeViewDesignText(DesignFileStrings(design).join(CrLf).append(CrLf)));
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool ReadDesignFile(const QString &path, TViewDesign &design) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The result is appended to `design` without clearing it first, and true is returned even when
    // the text holds no blocks.
    DecodeDesignText(DecodeViewDesignBytes(file.readAll()), design);
    return true;
}
