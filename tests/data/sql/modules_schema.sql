-- What the data modules and multi-document tests add: a second company schema with no
-- entity objects (a module made for it cannot open its tables), and the listed document of
-- each session.
SET client_min_messages = warning;
DROP SCHEMA IF EXISTS s2 CASCADE;
CREATE SCHEMA s2;
CREATE PROCEDURE s2.create_qr_temps() LANGUAGE plpgsql AS $$ BEGIN NULL; END $$;
GRANT USAGE, CREATE ON SCHEMA s2 TO PUBLIC;

CREATE TABLE s1.recid_listare (pid integer PRIMARY KEY, recid bigint);
CREATE FUNCTION s1.pkg_globals_set_recid_doc_listare(p_recid bigint) RETURNS void LANGUAGE sql AS $$
    INSERT INTO s1.recid_listare VALUES (pg_backend_pid(), p_recid)
    ON CONFLICT (pid) DO UPDATE SET recid = EXCLUDED.recid
$$;
GRANT ALL ON ALL TABLES IN SCHEMA s1 TO PUBLIC;
