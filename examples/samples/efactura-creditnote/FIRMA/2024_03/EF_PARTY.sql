-- Seller and buyer.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'EF_PARTY');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODEF_PARTY', 37, 0, 20),
  (1, 'A_SCHEMEID_ENDPOINTID', 1, 10, 0),
  (2, '0_ENDPOINTID', 1, 200, 0),
  (3, 'CODEF_PARTYIDENTIFICATION', 37, 0, 20),
  (4, 'CODEF_PARTYNAME', 37, 0, 20),
  (5, 'CODEF_POSTALADDRESS', 37, 0, 20),
  (6, 'CODEF_PARTYTAXSCHEME', 37, 0, 20),
  (7, 'CODEF_PARTYLEGALENTITY', 37, 0, 20),
  (8, 'CODEF_CONTACT', 37, 0, 20);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODEF_PARTY', 'CODEF_PARTY', 1);
CREATE TABLE fds_rows ("CODEF_PARTY", "A_SCHEMEID_ENDPOINTID", "0_ENDPOINTID", "CODEF_PARTYIDENTIFICATION", "CODEF_PARTYNAME", "CODEF_POSTALADDRESS", "CODEF_PARTYTAXSCHEME", "CODEF_PARTYLEGALENTITY", "CODEF_CONTACT");
INSERT INTO fds_rows VALUES
  (1, 'EM', 'facturare@alfadistributie.ro', NULL, 1, 1, 1, 1, 1),
  (2, NULL, NULL, NULL, 2, 2, 2, 2, NULL);
COMMIT;
