-- Products.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'SAF_PRODUCT');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODSAF_PRODUCT', 37, 0, 20),
  (1, 'PRODUCTCODE', 1, 70, 0),
  (2, 'GOODSSERVICESID', 1, 9, 0),
  (3, 'PRODUCTGROUP', 1, 70, 0),
  (4, 'DESCRIPTION', 1, 255, 0),
  (5, 'PRODUCTCOMMODITYCODE', 1, 35, 0),
  (6, 'PRODUCTNUMBERCODE', 1, 70, 0),
  (7, 'VALUATIONMETHOD', 1, 9, 0),
  (8, 'UOMBASE', 1, 9, 0),
  (9, 'UOMSTANDARD', 1, 9, 0),
  (10, 'UOMTOUOMBASECONVERSIONFACTOR', 6, 0, 0),
  (11, 'CODSAF_TAX', 37, 0, 20);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODSAF_PRODUCT', 'CODSAF_PRODUCT', 1);
CREATE TABLE fds_rows ("CODSAF_PRODUCT", "PRODUCTCODE", "GOODSSERVICESID", "PRODUCTGROUP", "DESCRIPTION", "PRODUCTCOMMODITYCODE", "PRODUCTNUMBERCODE", "VALUATIONMETHOD", "UOMBASE", "UOMSTANDARD", "UOMTOUOMBASECONVERSIONFACTOR", "CODSAF_TAX");
INSERT INTO fds_rows VALUES
  (1, 'HRT-A4-80', '01', 'Papetarie', 'Hartie copiator A4 80 g/mp', '48025620', NULL, NULL, 'TOP', 'TOP', 1.0, 1),
  (2, 'CRT-0451', '01', 'Carti', 'Manual de contabilitate', '49019900', NULL, NULL, 'BUC', 'BUC', 1.0, 2);
COMMIT;
