#pragma once
// The framework's module kinds: each has its colour theme, and the options object turns
// shadows off for the document and service kinds.

enum TQuorModuleKind { mDate, mListe, mDocument, mService, mRetail, mRestaurant };

// The kind of the running program; 0 unless the program sets it.
inline int ProgramModuleKind = 0;
