-- Suppliers of the purchase invoices.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'SAF_SUPPLIERINFO');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODSAF_SUPPLIERINFO', 37, 0, 20),
  (1, 'SUPPLIERID', 1, 35, 0),
  (2, 'NAME', 1, 70, 0),
  (3, 'CODBILLINGADDRESSSAF_ADDRESS', 37, 0, 20);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODSAF_SUPPLIERINFO', 'CODSAF_SUPPLIERINFO', 1);
CREATE TABLE fds_rows ("CODSAF_SUPPLIERINFO", "SUPPLIERID", "NAME", "CODBILLINGADDRESSSAF_ADDRESS");
INSERT INTO fds_rows VALUES
  (1, '15987652', NULL, 4),
  (2, '40123479', NULL, 5);
COMMIT;
