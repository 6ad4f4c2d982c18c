-- Net unit prices of the lines.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'EF_PRICE');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODEF_PRICE', 37, 0, 20),
  (1, 'A_CURRENCYID_PRICEAMOUNT', 1, 10, 0),
  (2, '0_PRICEAMOUNT', 37, 8, 22),
  (3, 'A_UNITCODE_BASEQUANTITY', 1, 10, 0),
  (4, '0_BASEQUANTITY', 37, 8, 22),
  (5, 'DETEF_ALLOWANCECHARGE', 37, 0, 20);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODEF_PRICE', 'CODEF_PRICE', 1);
CREATE TABLE fds_rows ("CODEF_PRICE", "A_CURRENCYID_PRICEAMOUNT", "0_PRICEAMOUNT", "A_UNITCODE_BASEQUANTITY", "0_BASEQUANTITY", "DETEF_ALLOWANCECHARGE");
INSERT INTO fds_rows VALUES
  (101, 'RON', '32.50', NULL, NULL, NULL);
COMMIT;
