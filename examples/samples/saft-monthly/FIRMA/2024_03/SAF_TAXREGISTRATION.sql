-- VAT registrations.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'SAF_TAXREGISTRATION');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODSAF_TAXREGISTRATION', 37, 0, 20),
  (1, 'TAXREGISTRATIONNUMBER', 1, 35, 0),
  (2, 'TAXTYPE', 1, 9, 0),
  (3, 'TAXNUMBER', 1, 35, 0),
  (4, 'TAXAUTHORITY', 1, 35, 0),
  (5, 'TAXVERIFICATIONDATE', 11, 0, 0);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODSAF_TAXREGISTRATION', 'CODSAF_TAXREGISTRATION', 1);
CREATE TABLE fds_rows ("CODSAF_TAXREGISTRATION", "TAXREGISTRATIONNUMBER", "TAXTYPE", "TAXNUMBER", "TAXAUTHORITY", "TAXVERIFICATIONDATE");
INSERT INTO fds_rows VALUES
  (1, '14345670', 'TVA', 'RO14345670', 'ANAF', NULL),
  (2, '34567124', 'TVA', 'RO34567124', 'ANAF', NULL),
  (3, '28765437', 'TVA', 'RO28765437', 'ANAF', NULL),
  (4, '15987652', 'TVA', 'RO15987652', 'ANAF', NULL),
  (5, '40123479', 'TVA', 'RO40123479', 'ANAF', NULL);
COMMIT;
