-- Payment by bank transfer.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'EF_PAYMENTMEANS');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODEF_PAYMENTMEANS', 37, 0, 20),
  (1, 'A_NAME_PAYMENTMEANSCODE', 1, 20, 0),
  (2, '0_PAYMENTMEANSCODE', 1, 20, 0),
  (3, 'INSTRUCTIONNOTE', 1, 100, 0),
  (4, 'PAYMENTID', 1, 140, 0),
  (5, 'CODEF_CARDACCOUNT', 37, 0, 20),
  (6, 'CODEF_PAYEEFINANCIALACCOUNT', 37, 0, 20),
  (7, 'CODEF_PAYMENTMANDATE', 37, 0, 20);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODEF_PAYMENTMEANS', 'CODEF_PAYMENTMEANS', 1);
CREATE TABLE fds_rows ("CODEF_PAYMENTMEANS", "A_NAME_PAYMENTMEANSCODE", "0_PAYMENTMEANSCODE", "INSTRUCTIONNOTE", "PAYMENTID", "CODEF_CARDACCOUNT", "CODEF_PAYEEFINANCIALACCOUNT", "CODEF_PAYMENTMANDATE");
INSERT INTO fds_rows VALUES
  (1, 'Transfer bancar', '42', NULL, 'ADS 2024-000317', NULL, 1, NULL);
COMMIT;
