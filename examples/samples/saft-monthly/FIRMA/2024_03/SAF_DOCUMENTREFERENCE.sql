-- The invoice the reception refers to.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'SAF_DOCUMENTREFERENCE');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODSAF_DOCUMENTREFERENCE', 37, 0, 20),
  (1, 'CODSAF_MASTER', 37, 0, 20),
  (2, 'DOCUMENTTYPE', 1, 18, 0),
  (3, 'DOCUMENTNUMBER', 1, 35, 0),
  (4, 'DOCUMENTLINE', 1, 18, 0);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODSAF_DOCUMENTREFERENCE', 'CODSAF_DOCUMENTREFERENCE', 1),
  (1, 'CODSAF_MASTER', 'CODSAF_MASTER', 0);
CREATE TABLE fds_rows ("CODSAF_DOCUMENTREFERENCE", "CODSAF_MASTER", "DOCUMENTTYPE", "DOCUMENTNUMBER", "DOCUMENTLINE");
INSERT INTO fds_rows VALUES
  (1, 1, 'Factura', 'GAM 1001', NULL);
COMMIT;
