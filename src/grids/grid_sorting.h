#pragma once
// Orders a grid's data set by one field (an index named after the field, made when missing)
// and positions it on the nearest match of a typed text in its current order.

#include <QString>

class TDataSet;

// True when the data set is ordered by the field afterwards.
bool SortDataSetByField(TDataSet *dataSet, const QString &fieldName, bool descending);
// The nearest record whose key in the current order is not below `text`; errors are ignored.
void FindNearestInOrder(TDataSet *dataSet, const QString &text);
