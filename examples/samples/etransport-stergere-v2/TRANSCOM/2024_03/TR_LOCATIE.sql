PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'TR_LOCATIE');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODTR_LOCATIE', 37, 0, 20),
  (1, 'A_CODJUDET_TR_LOCATIE', 37, 0, 2),
  (2, 'B_DENUMIRELOCALITATE_TR_LOCATIE', 1, 100, 0),
  (3, 'C_DENUMIRESTRADA_TR_LOCATIE', 1, 100, 0),
  (4, 'D_CODPOSTAL_TR_LOCATIE', 1, 20, 0),
  (5, 'E_NUMAR_TR_LOCATIE', 1, 20, 0),
  (6, 'F_BLOC_TR_LOCATIE', 1, 30, 0),
  (7, 'G_SCARA_TR_LOCATIE', 1, 20, 0),
  (8, 'H_ETAJ_TR_LOCATIE', 1, 20, 0),
  (9, 'I_APARTAMENT_TR_LOCATIE', 1, 20, 0),
  (10, 'J_ALTEINFO_TR_LOCATIE', 1, 200, 0),
  (11, '0_TR_LOCATIE', 37, 0, 20);

CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES (0, 'CODTR_LOCATIE', 'CODTR_LOCATIE', 1);

CREATE TABLE fds_rows ("CODTR_LOCATIE", "A_CODJUDET_TR_LOCATIE", "B_DENUMIRELOCALITATE_TR_LOCATIE", "C_DENUMIRESTRADA_TR_LOCATIE", "D_CODPOSTAL_TR_LOCATIE", "E_NUMAR_TR_LOCATIE", "F_BLOC_TR_LOCATIE", "G_SCARA_TR_LOCATIE", "H_ETAJ_TR_LOCATIE", "I_APARTAMENT_TR_LOCATIE", "J_ALTEINFO_TR_LOCATIE", "0_TR_LOCATIE");
INSERT INTO fds_rows VALUES
  (1, 23, 'Chiajna', 'Șoseaua de Centură', '077040', '14', NULL, NULL, NULL, NULL, 'Depozit D3, rampa 2', 0),
  (2, 12, 'Cluj-Napoca', 'Strada Fabricii', '400632', '108', NULL, NULL, NULL, NULL, 'Poarta 2, recepție marfă', 0);
COMMIT;
