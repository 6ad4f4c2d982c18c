-- Payments.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'SAF_PAYMENT');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODSAF_PAYMENT', 37, 0, 20),
  (1, 'CODSAF_MASTER', 37, 0, 20),
  (2, 'PAYMENTREFNO', 1, 35, 0),
  (3, 'PERIOD', 37, 0, 20),
  (4, 'PERIODYEAR', 37, 0, 20),
  (5, 'TRANSACTIONID', 1, 70, 0),
  (6, 'TRANSACTIONDATE', 11, 0, 0),
  (7, 'PAYMENTMETHOD', 1, 18, 0),
  (8, 'DESCRIPTION', 1, 255, 0),
  (9, 'BATCHID', 1, 35, 0),
  (10, 'SYSTEMID', 1, 35, 0),
  (11, 'SOURCEID', 1, 35, 0),
  (12, 'DETSAF_PAYMENTLINE', 37, 0, 20),
  (13, 'CODSAF_PAYMENTSETTLEMENT', 37, 0, 20),
  (14, 'CODSAF_PAYMENTDOCUMENTTOTALS', 37, 0, 20);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODSAF_PAYMENT', 'CODSAF_PAYMENT', 1),
  (1, 'CODSAF_MASTER', 'CODSAF_MASTER', 0);
CREATE TABLE fds_rows ("CODSAF_PAYMENT", "CODSAF_MASTER", "PAYMENTREFNO", "PERIOD", "PERIODYEAR", "TRANSACTIONID", "TRANSACTIONDATE", "PAYMENTMETHOD", "DESCRIPTION", "BATCHID", "SYSTEMID", "SOURCEID", "DETSAF_PAYMENTLINE", "CODSAF_PAYMENTSETTLEMENT", "CODSAF_PAYMENTDOCUMENTTOTALS");
INSERT INTO fds_rows VALUES
  (1, 1, 'OP 15', 3, 2024, 'BA-0001', '2024-03-25', '03', 'Incasare factura FV 0001', NULL, NULL, 'ana', 1, 0, 1),
  (2, 1, 'OP 342', 3, 2024, 'BA-0002', '2024-03-28', '03', 'Plata factura GAM 1001', NULL, NULL, 'ana', 1, 0, 2);
COMMIT;
