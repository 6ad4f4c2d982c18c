-- The company's contact person.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'SAF_CONTACTPERSON');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODSAF_CONTACTPERSON', 37, 0, 20),
  (1, 'TITLE', 1, 9, 0),
  (2, 'FIRSTNAME', 1, 35, 0),
  (3, 'INITIALS', 1, 18, 0),
  (4, 'LASTNAMEPREFIX', 1, 18, 0),
  (5, 'LASTNAME', 1, 70, 0),
  (6, 'BIRTHNAME', 1, 70, 0),
  (7, 'SALUTATION', 1, 18, 0),
  (8, 'OTHERTITLES', 1, 18, 0);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODSAF_CONTACTPERSON', 'CODSAF_CONTACTPERSON', 1);
CREATE TABLE fds_rows ("CODSAF_CONTACTPERSON", "TITLE", "FIRSTNAME", "INITIALS", "LASTNAMEPREFIX", "LASTNAME", "BIRTHNAME", "SALUTATION", "OTHERTITLES");
INSERT INTO fds_rows VALUES
  (1, NULL, 'Ioana', NULL, NULL, 'Popescu', NULL, 'Dna', NULL);
COMMIT;
