#pragma once
// Translation files the tests make themselves (nothing in the program writes the Romanian
// reference files): rows of key, property and text under "Multilang/<language>/".

#include "core/translation.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QString>
#include <initializer_list>

struct TTradRow {
    QString Obj;
    int Prop;
    QString Trad;
};

inline void WriteTranslationFile(const QString &lang, const QString &name, std::initializer_list<TTradRow> rows) {
    const QString folder = MultilangFolder(lang);
    QDir().mkpath(folder);
    auto table = NewTranslationTable();
    for (const TTradRow &row : rows)
        table->AppendRecord({row.Obj, row.Prop, row.Trad});
    table->SaveToFile(folder + name + QStringLiteral(".FDS"));
}

// The file's rows as "key/property=text" lines, in index order.
inline QStringList TranslationRows(const QString &lang, const QString &name) {
    std::unique_ptr<TFDMemTable> table = LoadTranslationTable(MultilangFolder(lang) + name + QStringLiteral(".FDS"));
    QStringList rows;
    for (table->First(); !table->Eof(); table->Next())
        rows.append(table->FieldByName(QStringLiteral("Obj"))->AsString() + u'/' +
                    table->FieldByName(QStringLiteral("Prop"))->AsString() + u'=' +
                    table->FieldByName(QStringLiteral("Trad"))->AsString());
    return rows;
}

// A lexicon file "Multilang/<lang>/<name>.FDS" with normalised keys.
inline void WriteLexiconFile(const QString &lang, const QString &name,
                             std::initializer_list<std::pair<QString, QString>> rows) {
    const QString folder = MultilangFolder(lang);
    QDir().mkpath(folder);
    TFDMemTable table;
    table.FieldDefs().Add(QStringLiteral("Key"), TFieldType::ftString, 3000);
    table.FieldDefs().Add(QStringLiteral("Text"), TFieldType::ftWideString, 3000);
    table.AddIndex(QStringLiteral("Unic"), QStringLiteral("Key"));
    table.CreateDataSet();
    for (const auto &[key, text] : rows)
        table.AppendRecord({key, text});
    table.SaveToFile(folder + name + QStringLiteral(".FDS"));
}
