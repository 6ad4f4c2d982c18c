-- VAT per rate; CODEF_TAXCATEGORY holds the rate.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'EF_TAXSUBTOTAL');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODEF_TAXSUBTOTAL', 37, 0, 20),
  (1, 'CODEF_MASTER', 37, 0, 20),
  (2, 'A_CURRENCYID_TAXABLEAMOUNT', 1, 10, 0),
  (3, '0_TAXABLEAMOUNT', 37, 2, 20),
  (4, 'A_CURRENCYID_TAXAMOUNT', 1, 10, 0),
  (5, '0_TAXAMOUNT', 37, 2, 20),
  (6, 'CODEF_TAXCATEGORY', 37, 0, 20);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODEF_TAXSUBTOTAL', 'CODEF_TAXSUBTOTAL', 1);
CREATE TABLE fds_rows ("CODEF_TAXSUBTOTAL", "CODEF_MASTER", "A_CURRENCYID_TAXABLEAMOUNT", "0_TAXABLEAMOUNT", "A_CURRENCYID_TAXAMOUNT", "0_TAXAMOUNT", "CODEF_TAXCATEGORY");
INSERT INTO fds_rows VALUES
  (1, 1, 'RON', '325.00', 'RON', '61.75', 19);
COMMIT;
