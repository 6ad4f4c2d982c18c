-- The company (1), its customers (2, 3) and suppliers (4, 5).
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'SAF_COMPANYSTRUCTURE');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODSAF_COMPANYSTRUCTURE', 37, 0, 20),
  (1, 'REGISTRATIONNUMBER', 1, 35, 0),
  (2, 'NAME', 1, 70, 0),
  (3, 'CODSAF_ADDRESS', 37, 0, 20),
  (4, 'CODSAF_CONTACT', 37, 0, 20),
  (5, 'CODSAF_TAXREGISTRATION', 37, 0, 20),
  (6, 'CODSAF_BANKACCOUNT', 37, 0, 20);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODSAF_COMPANYSTRUCTURE', 'CODSAF_COMPANYSTRUCTURE', 1);
CREATE TABLE fds_rows ("CODSAF_COMPANYSTRUCTURE", "REGISTRATIONNUMBER", "NAME", "CODSAF_ADDRESS", "CODSAF_CONTACT", "CODSAF_TAXREGISTRATION", "CODSAF_BANKACCOUNT");
INSERT INTO fds_rows VALUES
  (1, '14345670', 'Exemplu Distributie SRL', 1, 1, 1, 1),
  (2, '34567124', 'Alfa Comert SRL', 2, 0, 2, 0),
  (3, '28765437', 'Libraria Beta SRL', 3, 0, 3, 0),
  (4, '15987652', 'Papetaria Gamma SRL', 4, 0, 4, 0),
  (5, '40123479', 'Delta Transport SRL', 5, 0, 5, 0);
COMMIT;
