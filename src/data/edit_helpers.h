#pragma once
// Small helpers through which data-aware controls, grid columns and lookup buttons put a data
// set into edit state or reopen it. A refused edit is a false answer and a short picture
// notice over the control pointing at the form's "BEdit" button; nothing here raises.

#include <QWidget>

class TDataSet;
class TField;
class TFieldDataLink;

// Closes and reopens the data set and puts it back on the same record number.
void ReopenDataSet(TDataSet *DataSet);

// Puts the link's data set into edit state; true when it edits. A detail table is put into
// edit state itself (it refuses while its master browses), anything else through the link.
bool EditLinkedDataSet(TFieldDataLink *Link);

// The same for a field, the notice over Control and only when the form has a "BEdit".
bool EditFieldDataSet(TField *Field, QWidget *Control);
