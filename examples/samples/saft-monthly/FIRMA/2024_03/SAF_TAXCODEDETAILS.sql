-- Tax codes of each tax type.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'SAF_TAXCODEDETAILS');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODSAF_TAXCODEDETAILS', 37, 0, 20),
  (1, 'CODSAF_MASTER', 37, 0, 20),
  (2, 'TAXCODE', 1, 9, 0),
  (3, 'EFFECTIVEDATE', 11, 0, 0),
  (4, 'EXPIRATIONDATE', 11, 0, 0),
  (5, 'DESCRIPTION', 1, 255, 0),
  (6, 'TAXPERCENTAGE', 6, 0, 0),
  (7, 'CODFLATTAXRATESAF_AMOUNT', 37, 0, 20),
  (8, 'BASERATE', 6, 0, 0),
  (9, 'COUNTRY', 1, 2, 0),
  (10, 'REGION', 1, 9, 0);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODSAF_TAXCODEDETAILS', 'CODSAF_TAXCODEDETAILS', 1),
  (1, 'CODSAF_MASTER', 'CODSAF_MASTER', 0);
CREATE TABLE fds_rows ("CODSAF_TAXCODEDETAILS", "CODSAF_MASTER", "TAXCODE", "EFFECTIVEDATE", "EXPIRATIONDATE", "DESCRIPTION", "TAXPERCENTAGE", "CODFLATTAXRATESAF_AMOUNT", "BASERATE", "COUNTRY", "REGION");
INSERT INTO fds_rows VALUES
  (1, 1, '310309', '2017-01-01', NULL, 'Livrari de bunuri, cota 19%', 19.0, NULL, 100.0, 'RO', NULL),
  (2, 1, '310310', '2017-01-01', NULL, 'Livrari de bunuri, cota 9%', 9.0, NULL, 100.0, 'RO', NULL),
  (3, 1, '301101', '2017-01-01', NULL, 'Achizitii de bunuri si servicii, cota 19%', 19.0, NULL, 100.0, 'RO', NULL),
  (4, 2, '000000', NULL, NULL, 'Fara taxa', 0.0, NULL, 100.0, 'RO', NULL);
COMMIT;
