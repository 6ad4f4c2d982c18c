-- The tax table.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'SAF_TAXTABLEENTRY');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODSAF_TAXTABLEENTRY', 37, 0, 20),
  (1, 'TAXTYPE', 1, 9, 0),
  (2, 'DESCRIPTION', 1, 255, 0),
  (3, 'DETSAF_TAXCODEDETAILS', 37, 0, 20);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODSAF_TAXTABLEENTRY', 'CODSAF_TAXTABLEENTRY', 1);
CREATE TABLE fds_rows ("CODSAF_TAXTABLEENTRY", "TAXTYPE", "DESCRIPTION", "DETSAF_TAXCODEDETAILS");
INSERT INTO fds_rows VALUES
  (1, '300', 'Taxa pe valoarea adaugata', 1),
  (2, '000', 'Operatiuni fara taxa', 1);
COMMIT;
