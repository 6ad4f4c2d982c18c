-- Postal addresses.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'EF_POSTALADDRESS');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODEF_POSTALADDRESS', 37, 0, 20),
  (1, 'STREETNAME', 1, 150, 0),
  (2, 'ADDITIONALSTREETNAME', 1, 100, 0),
  (3, 'CITYNAME', 1, 50, 0),
  (4, 'POSTALZONE', 1, 20, 0),
  (5, 'COUNTRYSUBENTITY', 1, 10, 0),
  (6, 'CODEF_ADDRESSLINE', 37, 0, 20),
  (7, 'CODEF_COUNTRY', 37, 0, 20);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODEF_POSTALADDRESS', 'CODEF_POSTALADDRESS', 1);
CREATE TABLE fds_rows ("CODEF_POSTALADDRESS", "STREETNAME", "ADDITIONALSTREETNAME", "CITYNAME", "POSTALZONE", "COUNTRYSUBENTITY", "CODEF_ADDRESSLINE", "CODEF_COUNTRY");
INSERT INTO fds_rows VALUES
  (1, 'Str. Fabricii de Zahar nr. 24', NULL, 'Cluj-Napoca', '400632', 'RO-CJ', NULL, 1),
  (2, 'Sos. Pantelimon nr. 112', NULL, 'SECTOR2', '021631', 'RO-B', NULL, 1);
COMMIT;
