-- Addresses of the company and its partners.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'SAF_ADDRESS');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODSAF_ADDRESS', 37, 0, 20),
  (1, 'STREETNAME', 1, 70, 0),
  (2, 'NUMBERX', 1, 18, 0),
  (3, 'ADDITIONALADDRESSDETAIL', 1, 70, 0),
  (4, 'BUILDING', 1, 35, 0),
  (5, 'CITY', 1, 35, 0),
  (6, 'POSTALCODE', 1, 18, 0),
  (7, 'REGION', 1, 35, 0),
  (8, 'COUNTRY', 1, 2, 0),
  (9, 'ADDRESSTYPE', 1, 18, 0);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODSAF_ADDRESS', 'CODSAF_ADDRESS', 1);
CREATE TABLE fds_rows ("CODSAF_ADDRESS", "STREETNAME", "NUMBERX", "ADDITIONALADDRESSDETAIL", "BUILDING", "CITY", "POSTALCODE", "REGION", "COUNTRY", "ADDRESSTYPE");
INSERT INTO fds_rows VALUES
  (1, 'Str. Academiei', '14', NULL, 'Bloc A', 'Bucuresti', '010014', 'RO-B', 'RO', 'StreetAddress'),
  (2, 'Str. Memorandumului', '28', NULL, NULL, 'Cluj-Napoca', '400114', 'RO-CJ', 'RO', 'BillingAddress'),
  (3, 'Bd. Stefan cel Mare si Sfant', '8', NULL, NULL, 'Iasi', '700064', 'RO-IS', 'RO', 'BillingAddress'),
  (4, 'Str. Republicii', '45', NULL, NULL, 'Brasov', '500030', 'RO-BV', 'RO', 'StreetAddress'),
  (5, 'Calea Aradului', '112', 'Hala 2', NULL, 'Timisoara', '300291', 'RO-TM', 'RO', 'StreetAddress');
COMMIT;
