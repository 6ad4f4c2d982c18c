-- Status of the filing as the accounting suite writes it: its XML may be generated, nothing
-- uploaded yet.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'STATUS');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size) VALUES
  (0, 'CODSTATUSDECL', 3, 0),
  (1, 'TIPDOC', 3, 0),
  (2, 'CODDOC', 3, 0),
  (3, 'IDINCARCARE', 24, 20),
  (4, 'IDDESCARCARE', 24, 20),
  (5, 'DATAINCARCARE', 11, 0),
  (6, 'STARE', 24, 20),
  (7, 'TIPMEDIU', 3, 0),
  (8, 'UserName', 24, 20),
  (9, 'An', 3, 0),
  (10, 'Luna', 3, 0),
  (11, 'CompName', 24, 20),
  (12, 'FileName', 24, 250),
  (13, 'MESAJE', 39, 255),
  (14, 'CIF', 24, 20),
  (15, 'SERIE_CERTIF', 24, 3200),
  (16, 'UIT', 24, 20);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, is_unique, current) VALUES
  (0, 'PK', 'CODSTATUSDECL', 1, 1);
CREATE TABLE fds_rows ("CODSTATUSDECL", "TIPDOC", "CODDOC", "IDINCARCARE", "IDDESCARCARE",
                       "DATAINCARCARE", "STARE", "TIPMEDIU", "UserName", "An", "Luna",
                       "CompName", "FileName", "MESAJE", "CIF", "SERIE_CERTIF", "UIT");
INSERT INTO fds_rows VALUES
  (0, 1, 322, NULL, NULL, NULL, 'XML', 1, 'ana', 2024, 3,
   'PC-CONTA', 'FIRMA_2024_03', NULL, 'RO18475525', NULL, NULL);
COMMIT;
