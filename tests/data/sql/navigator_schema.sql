-- The document entity DOC (entity_schema.sql) with a "blocat" mark, a third document and a
-- partner list for the lookups: what the record navigator and the lookup button run over.
SET client_min_messages = warning;

ALTER TABLE s1.doc ADD COLUMN blocat integer NOT NULL DEFAULT 0;
ALTER TABLE s1.doc ADD COLUMN codpart bigint;
UPDATE s1.doc SET codpart = 1 WHERE coddoc = 1;
UPDATE s1.doc SET blocat = 1, codpart = 2 WHERE coddoc = 2;
INSERT INTO s1.doc (coddoc, nrdoc, datadoc, total, obs, blocat) VALUES (3, 'F-3', '2024-03-03', 30.00, NULL, 0);
-- A code above 32 bits: lookups keep it whole.
INSERT INTO s1.parteneri (codpart, den_part, cui) VALUES (5000000001, 'Delta Mare', 'RO5');

-- The session's temporary table follows the real one (run on each connection).
CREATE FUNCTION s1.nav_temps() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    ALTER TABLE tmp_doc ADD COLUMN IF NOT EXISTS blocat integer;
    ALTER TABLE tmp_doc ADD COLUMN IF NOT EXISTS codpart bigint;
END $$;

CREATE OR REPLACE FUNCTION s1.pkg_doc_sp_insertrecord() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM tmp_doc;
    DELETE FROM tmp_docline;
    INSERT INTO tmp_doc (coddoc, datadoc, total, blocat) VALUES (0, DATE '2024-04-01', 0, 0);
END $$;

GRANT ALL ON ALL TABLES IN SCHEMA s1 TO PUBLIC;

-- The save keeps the partner code as well.
CREATE OR REPLACE FUNCTION s1.pkg_doc_sp_postrecords(p_insert numeric, INOUT p_id numeric) LANGUAGE plpgsql AS $$
DECLARE v_id bigint;
BEGIN
    IF p_insert = 1 THEN
        v_id := nextval('s1.seq_doc');
        INSERT INTO s1.doc (coddoc, nrdoc, datadoc, total, obs, codpart)
            SELECT v_id, nrdoc, datadoc, total, obs, codpart FROM tmp_doc;
    ELSE
        SELECT coddoc INTO v_id FROM tmp_doc;
        UPDATE s1.doc d SET nrdoc = t.nrdoc, datadoc = t.datadoc, total = t.total, obs = t.obs, codpart = t.codpart
            FROM tmp_doc t WHERE d.coddoc = t.coddoc;
        DELETE FROM s1.docline l WHERE l.coddoc = v_id
            AND NOT EXISTS (SELECT 1 FROM tmp_docline t WHERE t.codline = l.codline);
        UPDATE s1.docline l SET nrcrt = t.nrcrt, articol = t.articol, cant = t.cant, pret = t.pret
            FROM tmp_docline t WHERE l.codline = t.codline;
    END IF;
    INSERT INTO s1.docline
        SELECT nextval('s1.seq_docline'), v_id, nrcrt, articol, cant, pret FROM tmp_docline WHERE codline < 0
        ORDER BY codline DESC;
    p_id := v_id;
END $$;
