-- Analysis of a line; lines refer to it by CODSAF_MASTER.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'SAF_ANALYSIS');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODSAF_ANALYSIS', 37, 0, 20),
  (1, 'CODSAF_MASTER', 37, 0, 20),
  (2, 'ANALYSISTYPE', 1, 9, 0),
  (3, 'ANALYSISID', 1, 255, 0),
  (4, 'CODANALYSISAMOUNTSAF_AMOUNT', 37, 0, 20);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODSAF_ANALYSIS', 'CODSAF_ANALYSIS', 1),
  (1, 'CODSAF_MASTER', 'CODSAF_MASTER', 0);
CREATE TABLE fds_rows ("CODSAF_ANALYSIS", "CODSAF_MASTER", "ANALYSISTYPE", "ANALYSISID", "CODANALYSISAMOUNTSAF_AMOUNT");
INSERT INTO fds_rows VALUES
  (1, 1, 'CC', 'MAG1', NULL);
COMMIT;
