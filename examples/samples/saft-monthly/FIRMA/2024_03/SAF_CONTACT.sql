-- Contact of the company.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'SAF_CONTACT');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODSAF_CONTACT', 37, 0, 20),
  (1, 'CODSAF_CONTACTPERSON', 37, 0, 20),
  (2, 'TELEPHONE', 1, 18, 0),
  (3, 'FAX', 1, 18, 0),
  (4, 'EMAIL', 1, 70, 0),
  (5, 'WEBSITE', 1, 100, 0);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODSAF_CONTACT', 'CODSAF_CONTACT', 1);
CREATE TABLE fds_rows ("CODSAF_CONTACT", "CODSAF_CONTACTPERSON", "TELEPHONE", "FAX", "EMAIL", "WEBSITE");
INSERT INTO fds_rows VALUES
  (1, 1, '0213101520', NULL, 'contabilitate@exemplu-distributie.ro', 'https://www.exemplu-distributie.ro');
COMMIT;
