-- Units of measure.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'SAF_UOMTABLEENTRY');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODSAF_UOMTABLEENTRY', 37, 0, 20),
  (1, 'UNITOFMEASURE', 1, 9, 0),
  (2, 'DESCRIPTION', 1, 255, 0);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODSAF_UOMTABLEENTRY', 'CODSAF_UOMTABLEENTRY', 1);
CREATE TABLE fds_rows ("CODSAF_UOMTABLEENTRY", "UNITOFMEASURE", "DESCRIPTION");
INSERT INTO fds_rows VALUES
  (1, 'BUC', 'Bucata'),
  (2, 'TOP', 'Top (500 coli)'),
  (3, 'KM', 'Kilometru');
COMMIT;
