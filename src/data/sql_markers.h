#pragma once
// SQL texts are written once for both servers, with markers in angle brackets expanded just
// before they run: "<owner>" (the connection's schema; "<owner>." is one token), "<admin>"
// (the administration schema QUORADMIN), "<PERFORM>", "<NULL>", "<where_filter>",
// "<and_filter>" and "<pk_code>". All are matched without regard to case. Also here: the
// small expressions that differ between Oracle and PostgreSQL, and the SQL text
// properties that carry a view's SQL.

#include <QString>
#include <QStringList>

// The administration schema.
inline constexpr const char *AdminSchema = "QUORADMIN";

// Dialect expressions (they read ProgramSwitches().PostgreSQLMode).
QString SQLNowExpr();
QString SQLVarcharCast();
// The call of the schema's address-formatting function over the argument list.
QString SQLAddressExpr(const QString &arguments, const QString &schema);

// Package calls "pkg_x.proc" become "PKG_x_proc" (PostgreSQL has no packages).
QString PkgNameForPostgres(const QString &text);
// "owner.name", or the name's own qualification with its markers expanded.
QString QualifyOwnerName(const QString &owner, const QString &name);
// The text with "<owner>." removed, "<admin>" expanded and the filter markers expanded
// (withFilter) or removed.
QString ExpandSQLMarkers(const QString &text, bool withFilter, const QString &filter);
// Every occurrence of `marker`, without regard to case, replaced.
QString ReplaceMarker(const QString &text, const QString &marker, const QString &by);
// The text with its string literals, quoted names and comments blanked (line breaks kept), so
// that a search sees only the code; positions match the text's.
QString SQLCodeOnly(const QString &text);

// A view's SQL text: a plain table or procedure name, qualified with DBOwnerPrefix.
class TQuorDBSQLProperty : public QStringList {
public:
    TQuorDBSQLProperty() = default;
    virtual ~TQuorDBSQLProperty() = default;

    virtual QString SQLWithOwner() const;
    const QString &SimpleFilter() const { return simpleFilter_; }
    void SetSimpleFilter(const QString &value) {
        if (value != simpleFilter_)
            simpleFilter_ = value;
    }
    const QString &DBOwnerPrefix() const { return dbOwnerPrefix_; }
    void SetDBOwnerPrefix(const QString &value) { dbOwnerPrefix_ = value; }
    bool FilteringEnabled() const { return filteringEnabled_; }
    void SetFilteringEnabled(bool value) { filteringEnabled_ = value; }
    bool IsSQL() const { return isSQL_; }
    // Replaces the text; runs the change hook.
    void SetText(const QString &text);
    QString Text() const { return join(u'\n'); }

protected:
    virtual void Changed() {}
    bool isSQL_ = false;

private:
    QString simpleFilter_;
    QString dbOwnerPrefix_;
    bool filteringEnabled_ = false;
};

// SQL with "<owner>" and "<admin>" markers.
class TQuorDBMarkedSQLProperty : public TQuorDBSQLProperty {
public:
    QString SQLWithOwner() const override;

protected:
    void Changed() override { isSQL_ = true; }
};

// Marked SQL whose filter markers follow SimpleFilter while FilteringEnabled.
class TQuorDBPatternSQLProperty : public TQuorDBMarkedSQLProperty {
public:
    QString SQLWithOwner() const override;
    QStringList &Patterns() { return patterns_; }

private:
    QStringList patterns_;
};
