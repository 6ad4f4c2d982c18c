-- Lines of the journal entries (keys from 101).
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'SAF_TRANSACTIONLINE');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODSAF_TRANSACTIONLINE', 37, 0, 20),
  (1, 'CODSAF_MASTER', 37, 0, 20),
  (2, 'RECORDID', 1, 18, 0),
  (3, 'ACCOUNTID', 1, 70, 0),
  (4, 'CODSAF_ANALYSIS', 37, 0, 20),
  (5, 'VALUEDATE', 11, 0, 0),
  (6, 'SOURCEDOCUMENTID', 1, 35, 0),
  (7, 'CUSTOMERID', 1, 35, 0),
  (8, 'SUPPLIERID', 1, 35, 0),
  (9, 'DESCRIPTION', 1, 255, 0),
  (10, 'CODDEBITAMOUNTSAF_AMOUNT', 37, 0, 20),
  (11, 'CODCREDITAMOUNTSAF_AMOUNT', 37, 0, 20),
  (12, 'DETSAF_TAXINFORMATION', 37, 0, 20);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODSAF_TRANSACTIONLINE', 'CODSAF_TRANSACTIONLINE', 1),
  (1, 'CODSAF_MASTER', 'CODSAF_MASTER', 0);
CREATE TABLE fds_rows ("CODSAF_TRANSACTIONLINE", "CODSAF_MASTER", "RECORDID", "ACCOUNTID", "CODSAF_ANALYSIS", "VALUEDATE", "SOURCEDOCUMENTID", "CUSTOMERID", "SUPPLIERID", "DESCRIPTION", "CODDEBITAMOUNTSAF_AMOUNT", "CODCREDITAMOUNTSAF_AMOUNT", "DETSAF_TAXINFORMATION");
INSERT INTO fds_rows VALUES
  (101, 1, '1', '371', 0, '2024-03-04', 'CP-0001', '0', '15987652', 'Factura GAM 1001 - hartie copiator', 2, 0, 1),
  (102, 1, '2', '4426', 0, '2024-03-04', 'CP-0001', '0', '15987652', 'Factura GAM 1001 - hartie copiator', 3, 0, 1),
  (103, 1, '3', '401', 0, '2024-03-04', 'CP-0001', '0', '15987652', 'Factura GAM 1001 - hartie copiator', 0, 4, 1),
  (104, 2, '1', '628', 0, '2024-03-06', 'CP-0002', '0', '40123479', 'Factura DLT 0457 - transport marfa', 5, 0, 1),
  (105, 2, '2', '4426', 0, '2024-03-06', 'CP-0002', '0', '40123479', 'Factura DLT 0457 - transport marfa', 6, 0, 1),
  (106, 2, '3', '401', 0, '2024-03-06', 'CP-0002', '0', '40123479', 'Factura DLT 0457 - transport marfa', 0, 7, 1),
  (107, 3, '1', '4111', 0, '2024-03-12', 'VZ-0001', '34567124', '0', 'Factura FV 0001 - Alfa Comert', 8, 0, 1),
  (108, 3, '2', '707', 1, '2024-03-12', 'VZ-0001', '34567124', '0', 'Factura FV 0001 - Alfa Comert', 0, 9, 1),
  (109, 3, '3', '4427', 0, '2024-03-12', 'VZ-0001', '34567124', '0', 'Factura FV 0001 - Alfa Comert', 0, 10, 1),
  (110, 4, '1', '4111', 0, '2024-03-20', 'VZ-0002', '28765437', '0', 'Factura FV 0002 - Libraria Beta', 11, 0, 1),
  (111, 4, '2', '707', 0, '2024-03-20', 'VZ-0002', '28765437', '0', 'Factura FV 0002 - Libraria Beta', 0, 12, 1),
  (112, 4, '3', '4427', 0, '2024-03-20', 'VZ-0002', '28765437', '0', 'Factura FV 0002 - Libraria Beta', 0, 13, 1),
  (113, 5, '1', '5121', 0, '2024-03-25', 'BA-0001', '34567124', '0', 'Incasare FV 0001 - Alfa Comert', 14, 0, 1),
  (114, 5, '2', '4111', 0, '2024-03-25', 'BA-0001', '34567124', '0', 'Incasare FV 0001 - Alfa Comert', 0, 15, 1),
  (115, 6, '1', '401', 0, '2024-03-28', 'BA-0002', '0', '15987652', 'Plata GAM 1001 - Papetaria Gamma', 16, 0, 1),
  (116, 6, '2', '5121', 0, '2024-03-28', 'BA-0002', '0', '15987652', 'Plata GAM 1001 - Papetaria Gamma', 0, 17, 1);
COMMIT;
