PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'STATUS');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODSTATUSDECL', 3, 0, 0),
  (1, 'TIPDOC', 3, 0, 0),
  (2, 'CODDOC', 3, 0, 0),
  (3, 'IDINCARCARE', 1, 20, 0),
  (4, 'IDDESCARCARE', 1, 20, 0),
  (5, 'DATAINCARCARE', 11, 0, 0),
  (6, 'STARE', 1, 20, 0),
  (7, 'TIPMEDIU', 3, 0, 0),
  (8, 'UserName', 1, 20, 0),
  (9, 'An', 3, 0, 0),
  (10, 'Luna', 3, 0, 0),
  (11, 'CompName', 1, 20, 0),
  (12, 'FileName', 1, 250, 0),
  (13, 'MESAJE', 16, 255, 0),
  (14, 'CIF', 1, 20, 0),
  (15, 'SERIE_CERTIF', 1, 3200, 0),
  (16, 'UIT', 1, 20, 0);

CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES (0, 'CODSTATUSDECL', 'CODSTATUSDECL', 1);

CREATE TABLE fds_rows ("CODSTATUSDECL", "TIPDOC", "CODDOC", "IDINCARCARE", "IDDESCARCARE", "DATAINCARCARE", "STARE", "TIPMEDIU", "UserName", "An", "Luna", "CompName", "FileName", "MESAJE", "CIF", "SERIE_CERTIF", "UIT");
INSERT INTO fds_rows VALUES
  (0, 0, 0, '4821337605', NULL, '2024-03-12 07:41:18', 'OK', 1, 'ioana.pop', 2024, 3, 'CONTA-02', 'TRANSCOM_2024_03', 'Notificare acceptată', 'RO18397460', NULL, '7K3M9P2RXA4T6C37');
COMMIT;
