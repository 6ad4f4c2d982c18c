PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'TR_HEADER');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODTR_HEADER', 37, 0, 20),
  (1, 'CODTR_NOTIFICARE', 37, 0, 20),
  (2, 'A_UIT_STERGERE', 1, 16, 0),
  (3, '0_STERGERE', 37, 0, 20),
  (4, 'A_UIT_CONFIRMARE', 1, 16, 0),
  (5, 'B_TIPCONFIRMARE_CONFIRMARE', 37, 0, 20),
  (6, 'C_OBSERVATII_CONFIRMARE', 1, 200, 0),
  (7, '0_CONFIRMARE', 37, 0, 20);

CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES (0, 'CODTR_HEADER', 'CODTR_HEADER', 1);

CREATE TABLE fds_rows ("CODTR_HEADER", "CODTR_NOTIFICARE", "A_UIT_STERGERE", "0_STERGERE", "A_UIT_CONFIRMARE", "B_TIPCONFIRMARE_CONFIRMARE", "C_OBSERVATII_CONFIRMARE", "0_CONFIRMARE");
INSERT INTO fds_rows VALUES
  (1, 1, NULL, 0, NULL, NULL, NULL, 0);
COMMIT;
