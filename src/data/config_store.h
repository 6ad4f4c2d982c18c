#pragma once
// Configuration files kept in the administration schema (QUORADMIN.QRXCFG) and assigned to
// the current user, or a configuration assigned to every user.

#include <QString>

class TQuorSQLConnection;

// The connection a store uses when the caller names none; nothing in this program sets it.
TQuorSQLConnection *&ConfigStoreConnection();
// Set while a store runs, so that a store never starts inside another.
bool &StoringConfigFile();

// Kind 0: FileName in ConfigDir; 1: beside the program; 2: FileName is a full path (its
// name part is stored); 3: no file, configuration 10 is assigned to all users. Returns
// whether anything was stored: false without a connection, for a missing file, while
// another store runs, or when the server refused it (never raises).
bool StoreConfigFile(const QString &FileName, int Kind, int Module, TQuorSQLConnection *Connection);
