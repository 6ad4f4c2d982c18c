-- Credit note ADS-CN 2024-000021: ten damaged bags of invoice ADS 2024-000317 returned.
PRAGMA journal_mode = OFF;
BEGIN;
CREATE TABLE fds_table (key TEXT PRIMARY KEY, value TEXT);
INSERT INTO fds_table (key, value) VALUES ('format', 'FDS'), ('version', '1'), ('name', 'EF_HEADER');
CREATE TABLE fds_columns (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,
                          size INTEGER NOT NULL DEFAULT 0, precision INTEGER NOT NULL DEFAULT 0,
                          scale INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_columns (pos, name, type, size, precision) VALUES
  (0, 'CODEF_HEADER', 37, 0, 20),
  (1, 'UBLVERSIONID', 1, 256, 0),
  (2, 'CUSTOMIZATIONID', 1, 100, 0),
  (3, 'PROFILEID', 1, 50, 0),
  (4, 'ID', 1, 200, 0),
  (5, 'ISSUEDATE', 11, 0, 0),
  (6, 'DUEDATE', 11, 0, 0),
  (7, 'INVOICETYPECODE', 37, 0, 5),
  (8, 'CREDITNOTETYPECODE', 37, 0, 5),
  (9, 'NOTE', 16, 1000, 0),
  (10, 'TAXPOINTDATE', 11, 0, 0),
  (11, 'DOCUMENTCURRENCYCODE', 1, 256, 0),
  (12, 'TAXCURRENCYCODE', 1, 5, 0),
  (13, 'ACCOUNTINGCOST', 1, 100, 0),
  (14, 'BUYERREFERENCE', 1, 50, 0);
CREATE TABLE fds_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,
                          descending TEXT NOT NULL DEFAULT '', nocase TEXT NOT NULL DEFAULT '',
                          is_unique INTEGER NOT NULL DEFAULT 0, current INTEGER NOT NULL DEFAULT 0);
INSERT INTO fds_indexes (pos, name, fields, current) VALUES
  (0, 'CODEF_HEADER', 'CODEF_HEADER', 1);
CREATE TABLE fds_rows ("CODEF_HEADER", "UBLVERSIONID", "CUSTOMIZATIONID", "PROFILEID", "ID", "ISSUEDATE", "DUEDATE", "INVOICETYPECODE", "CREDITNOTETYPECODE", "NOTE", "TAXPOINTDATE", "DOCUMENTCURRENCYCODE", "TAXCURRENCYCODE", "ACCOUNTINGCOST", "BUYERREFERENCE");
INSERT INTO fds_rows VALUES
  (1, NULL, 'urn:cen.eu:en16931:2017#compliant#urn:efactura.mfinante.ro:CIUS-RO:1.0.1', NULL, 'ADS-CN 2024-000021', '2024-03-28', NULL, NULL, 381, 'Retur 10 saci ciment deteriorati la transport, conform proces-verbal PV-88 din 27.03.2024.', '2024-03-28', 'RON', NULL, NULL, 'ACH-5521');
COMMIT;
