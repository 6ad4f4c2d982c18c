-- Amounts referred to by lines and tax information; row 1 is the zero amount.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'SAF_AMOUNT');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODSAF_AMOUNT', 37, 0, 20),
  (1, 'AMOUNT', 6, 0, 0),
  (2, 'CURRENCYCODE', 1, 3, 0),
  (3, 'CURRENCYAMOUNT', 6, 0, 0),
  (4, 'EXCHANGERATE', 6, 0, 0);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODSAF_AMOUNT', 'CODSAF_AMOUNT', 1);
CREATE TABLE fds_rows ("CODSAF_AMOUNT", "AMOUNT", "CURRENCYCODE", "CURRENCYAMOUNT", "EXCHANGERATE");
INSERT INTO fds_rows VALUES
  (1, 0.0, 'RON', 0.0, NULL),
  (2, 10000.0, 'RON', 10000.0, NULL),
  (3, 1900.0, 'RON', 1900.0, NULL),
  (4, 11900.0, 'RON', 11900.0, NULL),
  (5, 2000.0, 'RON', 2000.0, NULL),
  (6, 380.0, 'RON', 380.0, NULL),
  (7, 2380.0, 'RON', 2380.0, NULL),
  (8, 17850.0, 'RON', 17850.0, NULL),
  (9, 15000.0, 'RON', 15000.0, NULL),
  (10, 2850.0, 'RON', 2850.0, NULL),
  (11, 5450.0, 'RON', 5450.0, NULL),
  (12, 5000.0, 'RON', 5000.0, NULL),
  (13, 450.0, 'RON', 450.0, NULL),
  (14, 17850.0, 'RON', 17850.0, NULL),
  (15, 17850.0, 'RON', 17850.0, NULL),
  (16, 11900.0, 'RON', 11900.0, NULL),
  (17, 11900.0, 'RON', 11900.0, NULL),
  (18, 15000.0, 'RON', 15000.0, NULL),
  (19, 2850.0, 'RON', 2850.0, NULL),
  (20, 5000.0, 'RON', 5000.0, NULL),
  (21, 450.0, 'RON', 450.0, NULL),
  (22, 10000.0, 'RON', 10000.0, NULL),
  (23, 1900.0, 'RON', 1900.0, NULL),
  (24, 2000.0, 'RON', 2000.0, NULL),
  (25, 380.0, 'RON', 380.0, NULL),
  (26, 17850.0, 'RON', 17850.0, NULL),
  (27, 11900.0, 'RON', 11900.0, NULL);
COMMIT;
