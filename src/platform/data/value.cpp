#include "platform/data/value.h"

TValue::TValue(const QDateTime &v) {
    // Keep the wall-clock reading and drop the zone, so the value never shifts.
    if (v.isValid())
        v_ = QDateTime(v.date(), v.time(), Qt::UTC);
}

TValueKind ValueKindOf(TFieldType type) {
    using enum TFieldType;
    switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftMemo:
    case ftFmtMemo:
    case ftWideMemo:
        return TValueKind::Text;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftLongWord:
    case ftShortint:
    case ftByte:
        return TValueKind::Integer;
    case ftBoolean:
        return TValueKind::Boolean;
    case ftFloat:
    case ftCurrency:
    case ftExtended:
    case ftSingle:
        return TValueKind::Float;
    case ftBCD:
    case ftFMTBcd:
        return TValueKind::Bcd;
    case ftDate:
        return TValueKind::Date;
    case ftTime:
        return TValueKind::Time;
    case ftDateTime:
    case ftTimeStamp:
        return TValueKind::DateTime;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
        return TValueKind::Bytes;
    case ftUnknown:
        break;
    }
    return TValueKind::Null;
}

bool IsKnownFieldType(int code) {
    using enum TFieldType;
    switch (static_cast<TFieldType>(code)) {
    case ftUnknown:
    case ftString:
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftBoolean:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftBytes:
    case ftVarBytes:
    case ftAutoInc:
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftLargeint:
    case ftTimeStamp:
    case ftFMTBcd:
    case ftFixedWideChar:
    case ftWideMemo:
    case ftLongWord:
    case ftShortint:
    case ftByte:
    case ftExtended:
    case ftSingle:
        return true;
    }
    return false;
}

bool IsTextType(TFieldType type) { return ValueKindOf(type) == TValueKind::Text; }
bool IsIntegerType(TFieldType type) { return ValueKindOf(type) == TValueKind::Integer; }
bool IsFloatType(TFieldType type) { return ValueKindOf(type) == TValueKind::Float; }
bool IsBcdType(TFieldType type) { return ValueKindOf(type) == TValueKind::Bcd; }
bool IsDateTimeType(TFieldType type) {
    const TValueKind kind = ValueKindOf(type);
    return kind == TValueKind::Date || kind == TValueKind::Time || kind == TValueKind::DateTime;
}

bool IsBlobType(TFieldType type) {
    using enum TFieldType;
    switch (type) {
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftWideMemo:
        return true;
    default:
        return false;
    }
}

QString FieldTypeName(TFieldType type) {
    using enum TFieldType;
    switch (type) {
    case ftUnknown: return QStringLiteral("ftUnknown");
    case ftString: return QStringLiteral("ftString");
    case ftSmallint: return QStringLiteral("ftSmallint");
    case ftInteger: return QStringLiteral("ftInteger");
    case ftWord: return QStringLiteral("ftWord");
    case ftBoolean: return QStringLiteral("ftBoolean");
    case ftFloat: return QStringLiteral("ftFloat");
    case ftCurrency: return QStringLiteral("ftCurrency");
    case ftBCD: return QStringLiteral("ftBCD");
    case ftDate: return QStringLiteral("ftDate");
    case ftTime: return QStringLiteral("ftTime");
    case ftDateTime: return QStringLiteral("ftDateTime");
    case ftBytes: return QStringLiteral("ftBytes");
    case ftVarBytes: return QStringLiteral("ftVarBytes");
    case ftAutoInc: return QStringLiteral("ftAutoInc");
    case ftBlob: return QStringLiteral("ftBlob");
    case ftMemo: return QStringLiteral("ftMemo");
    case ftGraphic: return QStringLiteral("ftGraphic");
    case ftFmtMemo: return QStringLiteral("ftFmtMemo");
    case ftFixedChar: return QStringLiteral("ftFixedChar");
    case ftWideString: return QStringLiteral("ftWideString");
    case ftLargeint: return QStringLiteral("ftLargeint");
    case ftTimeStamp: return QStringLiteral("ftTimeStamp");
    case ftFMTBcd: return QStringLiteral("ftFMTBcd");
    case ftFixedWideChar: return QStringLiteral("ftFixedWideChar");
    case ftWideMemo: return QStringLiteral("ftWideMemo");
    case ftLongWord: return QStringLiteral("ftLongWord");
    case ftShortint: return QStringLiteral("ftShortint");
    case ftByte: return QStringLiteral("ftByte");
    case ftExtended: return QStringLiteral("ftExtended");
    case ftSingle: return QStringLiteral("ftSingle");
    }
    return QStringLiteral("ftUnknown");
}
