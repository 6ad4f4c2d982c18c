#pragma once
// The listing of an edit form's controls that scripted runs ask for: one trace line per named
// control, in creation order, with its class and what it shows.

class QWidget;

void VomitaControale(QWidget *form);
