-- Sales invoices: their invoices hang under key 1.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'SAF_SALESINVOICES');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODSAF_SALESINVOICES', 37, 0, 20),
  (1, 'NUMBEROFENTRIES', 37, 0, 20),
  (2, 'TOTALDEBIT', 6, 0, 0),
  (3, 'TOTALCREDIT', 6, 0, 0),
  (4, 'DETSAF_INVOICE', 37, 0, 20);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODSAF_SALESINVOICES', 'CODSAF_SALESINVOICES', 1);
CREATE TABLE fds_rows ("CODSAF_SALESINVOICES", "NUMBEROFENTRIES", "TOTALDEBIT", "TOTALCREDIT", "DETSAF_INVOICE");
INSERT INTO fds_rows VALUES
  (1, 2, 0.0, 20000.0, 1);
COMMIT;
