-- The company's bank account.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'SAF_BANKACCOUNT');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODSAF_BANKACCOUNT', 37, 0, 20),
  (1, 'IBANNUMBER', 1, 35, 0),
  (2, 'BANKACCOUNTNUMBER', 1, 35, 0),
  (3, 'BANKACCOUNTNAME', 1, 70, 0),
  (4, 'SORTCODE', 1, 18, 0);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODSAF_BANKACCOUNT', 'CODSAF_BANKACCOUNT', 1);
CREATE TABLE fds_rows ("CODSAF_BANKACCOUNT", "IBANNUMBER", "BANKACCOUNTNUMBER", "BANKACCOUNTNAME", "SORTCODE");
INSERT INTO fds_rows VALUES
  (1, 'RO49AAAA1B31007593840000', NULL, 'Cont curent lei', NULL);
COMMIT;
