-- The entity package of one document kind, DOC (header s1.doc, lines s1.docline), as the
-- server-backed tables call it: load a record into the session's temporary tables, empty
-- them, lock, delete, start a new record and save the temporary tables back. Locks are
-- session advisory locks, so they end with the session that took them; while one is held the
-- register s1.doc_editat names it (committed with the lock step), so other sessions see who edits.
SET client_min_messages = warning;

CREATE SEQUENCE s1.seq_doc START 1000;
CREATE SEQUENCE s1.seq_docline START 1000;
CREATE TABLE s1.doc (coddoc bigint PRIMARY KEY, nrdoc varchar(20), datadoc date,
                     total numeric(15, 2) CHECK (total >= 0), obs text);
CREATE TABLE s1.docline (codline bigint PRIMARY KEY, coddoc bigint REFERENCES s1.doc ON DELETE CASCADE,
                         nrcrt integer, articol varchar(60), cant numeric(15, 3), pret numeric(15, 2));
INSERT INTO s1.doc VALUES (1, 'F-1', '2024-03-01', 150.00, 'prima'), (2, 'F-2', '2024-03-02', 20.00, NULL);
INSERT INTO s1.docline VALUES (11, 1, 1, 'Surub', 10, 5.00), (12, 1, 2, 'Piulita', 20, 5.00), (21, 2, 1, 'Saiba', 4, 5.00);

-- Empties one temporary table of the session (only a "tmp_" table).
CREATE FUNCTION s1.sp_cleartable(p_table text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    IF p_table !~* '^tmp_[a-z0-9_]+$' THEN
        RAISE EXCEPTION 'not a temporary table: %', p_table USING ERRCODE = '42P01';
    END IF;
    EXECUTE format('DELETE FROM pg_temp.%I', lower(p_table));
END $$;

CREATE FUNCTION s1.pkg_doc_sp_gotorecord(p_cod numeric) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM tmp_doc;
    DELETE FROM tmp_docline;
    INSERT INTO tmp_doc SELECT * FROM s1.doc WHERE coddoc = p_cod;
    INSERT INTO tmp_docline SELECT * FROM s1.docline WHERE coddoc = p_cod ORDER BY nrcrt, codline;
END $$;

CREATE FUNCTION s1.pkg_doc_sp_insertrecord() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM tmp_doc;
    DELETE FROM tmp_docline;
    INSERT INTO tmp_doc (coddoc, datadoc, total) VALUES (0, DATE '2024-04-01', 0);
END $$;

CREATE TABLE s1.doc_editat (tabela text, cod bigint, utilizator bigint, pid integer);

CREATE FUNCTION s1.lockdoceditat(p_table text, p_field text, p_cod numeric, p_user numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT pg_try_advisory_lock(hashtext(upper(p_table)), p_cod::integer) THEN
        RAISE EXCEPTION 'record % of % is locked', p_cod, p_table USING ERRCODE = '55P03';
    END IF;
    INSERT INTO s1.doc_editat VALUES (upper(p_table), p_cod, p_user, pg_backend_pid());
END $$;

CREATE FUNCTION s1.unlockdoceditat(p_table text, p_cod numeric, p_user numeric) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pg_advisory_unlock(hashtext(upper(p_table)), p_cod::integer);
    DELETE FROM s1.doc_editat WHERE tabela = upper(p_table) AND cod = p_cod AND pid = pg_backend_pid();
END $$;

CREATE FUNCTION s1.pkg_doc_sp_lockrecord(p_cod numeric) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM s1.lockdoceditat('DOC', 'CODDOC', p_cod, 0);
END $$;

CREATE FUNCTION s1.pkg_doc_sp_deleterecord(p_cod numeric) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM s1.doc WHERE coddoc = p_cod;
END $$;

-- Saves the temporary tables; new lines carry negative temporary keys.
CREATE FUNCTION s1.pkg_doc_sp_postrecords(p_insert numeric, INOUT p_id numeric) LANGUAGE plpgsql AS $$
DECLARE v_id bigint;
BEGIN
    IF p_insert = 1 THEN
        v_id := nextval('s1.seq_doc');
        INSERT INTO s1.doc SELECT v_id, nrdoc, datadoc, total, obs FROM tmp_doc;
    ELSE
        SELECT coddoc INTO v_id FROM tmp_doc;
        UPDATE s1.doc d SET nrdoc = t.nrdoc, datadoc = t.datadoc, total = t.total, obs = t.obs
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

-- Empties every temporary table of the document at once.
CREATE FUNCTION s1.pkg_doc_cleartemps() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM tmp_doc;
    DELETE FROM tmp_docline;
END $$;

GRANT ALL ON ALL TABLES IN SCHEMA s1 TO PUBLIC;
GRANT ALL ON ALL SEQUENCES IN SCHEMA s1 TO PUBLIC;
