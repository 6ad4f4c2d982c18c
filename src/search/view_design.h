#pragma once
// The view design file: the extra columns (SQL expression, alias, caption) and extra left joins
// (to a table or to a subquery) of a record-list view, kept in the configuration folder under
// the view's name + "_Design" (+ "_" + the company code unless the view's form is a custom
// form). Four blocks, each between "<Name" and "Name>": joins, columns, captions, aliases.

#include <QString>
#include <QStringList>
#include <vector>

struct TViewExtraColumn {
    QString Expr;     // "coloana"
    QString Alias;    // "Alias"
    QString Display;  // "Display"
};

struct TViewExtraJoin {
    int Cod = 0;
    QString Alias;
    QString TableName;
    QString JoinCond;
    QString SQL;
};

struct TViewDesign {
    std::vector<TViewExtraColumn> Columns;
    std::vector<TViewExtraJoin> Joins;
};

QString DesignJoinsText(const std::vector<TViewExtraJoin> &joins);
QString DesignColumnsText(const std::vector<TViewExtraColumn> &columns);
QString DesignCaptionsText(const std::vector<TViewExtraColumn> &columns);
QString DesignAliasesText(const std::vector<TViewExtraColumn> &columns);
// The four strings of the file.
QStringList DesignFileStrings(const TViewDesign &design);

// The joins and columns of a file's text (appended to `design`).
void DecodeDesignText(const QString &text, TViewDesign &design);

// The file's name in the configuration folder, or empty when the view or company name would
// make it leave the folder.
QString ViewDesignFileName(const QString &viewName, bool customForm, const QString &companyCode);

// Written in Windows-1250, the code page the accounting suite reads and writes (ș ț Ș Ț as
// its cedilla letters; a text the code page cannot hold in UTF-8), to a temporary name renamed
// over the file; false (with the reason) on failure, the former file then untouched.
bool WriteDesignFile(const QString &path, const TViewDesign &design, QString *error = nullptr);
// Windows-1250, or UTF-8 when the file reads as UTF-8. A missing or unreadable file gives
// nothing; false then.
bool ReadDesignFile(const QString &path, TViewDesign &design);
