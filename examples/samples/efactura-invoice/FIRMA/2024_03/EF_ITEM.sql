-- The items of the lines.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'EF_ITEM');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODEF_ITEM', 37, 0, 20),
  (1, 'DESCRIPTION', 1, 300, 0),
  (2, 'NAME', 1, 100, 0),
  (3, 'CODEF_BUYERSITEMIDENTIFICATION', 37, 0, 20),
  (4, 'CODEF_SELLERSITEMIDENTIFICATION', 37, 0, 20),
  (5, 'CODEF_STANDARDITEMIDENTIFICATION', 37, 0, 20),
  (6, 'CODEF_ORIGINCOUNTRY', 37, 0, 20),
  (7, 'CODEF_COMMODITYCLASSIFICATION', 37, 0, 20),
  (8, 'CODEF_CLASSIFIEDTAXCATEGORY', 37, 0, 20),
  (9, 'DETEF_ADDITIONALITEMPROPERTY', 37, 0, 20);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODEF_ITEM', 'CODEF_ITEM', 1);
CREATE TABLE fds_rows ("CODEF_ITEM", "DESCRIPTION", "NAME", "CODEF_BUYERSITEMIDENTIFICATION", "CODEF_SELLERSITEMIDENTIFICATION", "CODEF_STANDARDITEMIDENTIFICATION", "CODEF_ORIGINCOUNTRY", "CODEF_COMMODITYCLASSIFICATION", "CODEF_CLASSIFIEDTAXCATEGORY", "DETEF_ADDITIONALITEMPROPERTY");
INSERT INTO fds_rows VALUES
  (1, 'Ciment pentru betoane si mortare, sac de 40 kg', 'Ciment Portland CEM II/A-LL 42,5R sac 40 kg', NULL, 1, NULL, NULL, 1, 1, NULL),
  (2, NULL, 'Transport marfa Cluj-Napoca - Bucuresti', NULL, NULL, NULL, NULL, NULL, 1, NULL),
  (3, NULL, 'Apa minerala naturala 2 L, bax 6 buc', NULL, NULL, NULL, NULL, NULL, 2, NULL);
COMMIT;
