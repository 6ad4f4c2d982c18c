#pragma once
// The field classes of the program:
// - TQRDateTimeField, the class of every date-time field any data set makes once
//   RegisterQRDateTimeField ran (at program start): writing the zero date (30.12.1899
//   00:00, the "no date" of the programs that feed us tables) stores NULL instead, putting a
//   browsing data set into edit state first. Every other value is stored as given.
// - TFieldDefList: the definitions of the calculated fields an owner adds to a table when
//   it opens.

#include "platform/data/field.h"
#include "platform/data/memtable.h"

class TQRDateTimeField : public TField {
public:
    TQRDateTimeField(TDataSet *dataSet, const QString &fieldName, TFieldType type, int size, TFieldKind kind)
        : TField(dataSet, fieldName, type, size, kind) {}

protected:
    void WriteValue(TValue value) override;
};

// Makes TQRDateTimeField the date-time field class of every data set made afterwards.
void RegisterQRDateTimeField();

class TFieldDefList : public TFieldDefs {
public:
    // Appends one definition with that name, type, size and precision.
    void AddField(const QString &fieldName, TFieldType fieldType, int size, int precision);
};
