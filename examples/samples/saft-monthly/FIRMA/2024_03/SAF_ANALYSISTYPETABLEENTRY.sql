-- Analysis types.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'SAF_ANALYSISTYPETABLEENTRY');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODSAF_ANALYSISTYPETABLEENTRY', 37, 0, 20),
  (1, 'ANALYSISTYPE', 1, 9, 0),
  (2, 'ANALYSISTYPEDESCRIPTION', 1, 255, 0),
  (3, 'ANALYSISID', 1, 35, 0),
  (4, 'ANALYSISIDDESCRIPTION', 1, 255, 0);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODSAF_ANALYSISTYPETABLEENTRY', 'CODSAF_ANALYSISTYPETABLEENTRY', 1);
CREATE TABLE fds_rows ("CODSAF_ANALYSISTYPETABLEENTRY", "ANALYSISTYPE", "ANALYSISTYPEDESCRIPTION", "ANALYSISID", "ANALYSISIDDESCRIPTION");
INSERT INTO fds_rows VALUES
  (1, 'CC', 'Centru de cost', 'MAG1', 'Magazin Bucuresti');
COMMIT;
