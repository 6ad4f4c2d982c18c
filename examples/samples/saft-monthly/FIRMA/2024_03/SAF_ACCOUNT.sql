-- The general ledger accounts with their balances for the month.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'SAF_ACCOUNT');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODSAF_ACCOUNT', 37, 0, 20),
  (1, 'ACCOUNTID', 1, 70, 0),
  (2, 'ACCOUNTDESCRIPTION', 1, 255, 0),
  (3, 'STANDARDACCOUNTID', 1, 35, 0),
  (4, 'GROUPINGCATEGORY', 1, 35, 0),
  (5, 'GROUPINGCODE', 1, 35, 0),
  (6, 'ACCOUNTTYPE', 1, 18, 0),
  (7, 'ACCOUNTCREATIONDATE', 11, 0, 0),
  (8, 'OPENINGDEBITBALANCE', 6, 0, 0),
  (9, 'OPENINGCREDITBALANCE', 6, 0, 0),
  (10, 'CLOSINGDEBITBALANCE', 6, 0, 0),
  (11, 'CLOSINGCREDITBALANCE', 6, 0, 0);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODSAF_ACCOUNT', 'CODSAF_ACCOUNT', 1);
CREATE TABLE fds_rows ("CODSAF_ACCOUNT", "ACCOUNTID", "ACCOUNTDESCRIPTION", "STANDARDACCOUNTID", "GROUPINGCATEGORY", "GROUPINGCODE", "ACCOUNTTYPE", "ACCOUNTCREATIONDATE", "OPENINGDEBITBALANCE", "OPENINGCREDITBALANCE", "CLOSINGDEBITBALANCE", "CLOSINGCREDITBALANCE");
INSERT INTO fds_rows VALUES
  (1, '1012', 'Capital subscris varsat', '1012', NULL, NULL, 'Pasiv', '2015-06-01', NULL, 70000.0, NULL, 70000.0),
  (2, '371', 'Marfuri', '371', NULL, NULL, 'Activ', '2015-06-01', 20000.0, NULL, 30000.0, NULL),
  (3, '401', 'Furnizori', '401', NULL, NULL, 'Pasiv', '2015-06-01', NULL, 0.0, NULL, 2380.0),
  (4, '4111', 'Clienti', '4111', NULL, NULL, 'Activ', '2015-06-01', 0.0, NULL, 5450.0, NULL),
  (5, '4426', 'TVA deductibila', '4426', NULL, NULL, 'Activ', '2015-06-01', 0.0, NULL, 2280.0, NULL),
  (6, '4427', 'TVA colectata', '4427', NULL, NULL, 'Pasiv', '2015-06-01', NULL, 0.0, NULL, 3300.0),
  (7, '5121', 'Conturi la banci in lei', '5121', NULL, NULL, 'Activ', '2015-06-01', 50000.0, NULL, 55950.0, NULL),
  (8, '628', 'Alte cheltuieli cu serviciile executate de terti', '628', NULL, NULL, 'Activ', '2015-06-01', 0.0, NULL, 2000.0, NULL),
  (9, '707', 'Venituri din vanzarea marfurilor', '707', NULL, NULL, 'Pasiv', '2015-06-01', NULL, 0.0, NULL, 20000.0);
COMMIT;
