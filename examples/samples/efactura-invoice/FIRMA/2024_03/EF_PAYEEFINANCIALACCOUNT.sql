-- The seller's bank account.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'EF_PAYEEFINANCIALACCOUNT');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODEF_PAYEEFINANCIALACCOUNT', 37, 0, 20),
  (1, 'ID', 1, 100, 0),
  (2, 'NAME', 1, 200, 0),
  (3, 'CODEF_FINANCIALINSTITUTIONBRANCH', 37, 0, 20);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODEF_PAYEEFINANCIALACCOUNT', 'CODEF_PAYEEFINANCIALACCOUNT', 1);
CREATE TABLE fds_rows ("CODEF_PAYEEFINANCIALACCOUNT", "ID", "NAME", "CODEF_FINANCIALINSTITUTIONBRANCH");
INSERT INTO fds_rows VALUES
  (1, 'RO29BTRLRONCRT0081234501', 'ALFA DISTRIBUTIE SRL', 1);
COMMIT;
