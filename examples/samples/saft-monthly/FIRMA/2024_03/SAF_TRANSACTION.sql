-- Journal entries.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'SAF_TRANSACTION');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODSAF_TRANSACTION', 37, 0, 20),
  (1, 'CODSAF_MASTER', 37, 0, 20),
  (2, 'TRANSACTIONID', 1, 70, 0),
  (3, 'PERIOD', 37, 0, 20),
  (4, 'PERIODYEAR', 37, 0, 20),
  (5, 'TRANSACTIONDATE', 11, 0, 0),
  (6, 'SOURCEID', 1, 35, 0),
  (7, 'TRANSACTIONTYPE', 1, 18, 0),
  (8, 'DESCRIPTION', 1, 255, 0),
  (9, 'BATCHID', 1, 35, 0),
  (10, 'SYSTEMENTRYDATE', 11, 0, 0),
  (11, 'GLPOSTINGDATE', 11, 0, 0),
  (12, 'CUSTOMERID', 1, 35, 0),
  (13, 'SUPPLIERID', 1, 35, 0),
  (14, 'SYSTEMID', 1, 18, 0),
  (15, 'DETSAF_TRANSACTIONLINE', 37, 0, 20);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODSAF_TRANSACTION', 'CODSAF_TRANSACTION', 1),
  (1, 'CODSAF_MASTER', 'CODSAF_MASTER', 0);
CREATE TABLE fds_rows ("CODSAF_TRANSACTION", "CODSAF_MASTER", "TRANSACTIONID", "PERIOD", "PERIODYEAR", "TRANSACTIONDATE", "SOURCEID", "TRANSACTIONTYPE", "DESCRIPTION", "BATCHID", "SYSTEMENTRYDATE", "GLPOSTINGDATE", "CUSTOMERID", "SUPPLIERID", "SYSTEMID", "DETSAF_TRANSACTIONLINE");
INSERT INTO fds_rows VALUES
  (1, 2, 'CP-0001', 3, 2024, '2024-03-04', 'ana', 'Normal', 'Factura GAM 1001 - hartie copiator', NULL, '2024-03-04', '2024-03-04', '0', '15987652', NULL, 1),
  (2, 2, 'CP-0002', 3, 2024, '2024-03-06', 'ana', 'Normal', 'Factura DLT 0457 - transport marfa', NULL, '2024-03-06', '2024-03-06', '0', '40123479', NULL, 1),
  (3, 1, 'VZ-0001', 3, 2024, '2024-03-12', 'ana', 'Normal', 'Factura FV 0001 - Alfa Comert', NULL, '2024-03-12', '2024-03-12', '34567124', '0', NULL, 1),
  (4, 1, 'VZ-0002', 3, 2024, '2024-03-20', 'ana', 'Normal', 'Factura FV 0002 - Libraria Beta', NULL, '2024-03-20', '2024-03-20', '28765437', '0', NULL, 1),
  (5, 3, 'BA-0001', 3, 2024, '2024-03-25', 'ana', 'Normal', 'Incasare FV 0001 - Alfa Comert', NULL, '2024-03-25', '2024-03-25', '34567124', '0', NULL, 1),
  (6, 3, 'BA-0002', 3, 2024, '2024-03-28', 'ana', 'Normal', 'Plata GAM 1001 - Papetaria Gamma', NULL, '2024-03-28', '2024-03-28', '0', '15987652', NULL, 1);
COMMIT;
