-- One company schema: its session temporary tables, a partner table, the audit table, the
-- decode function and a few procedures of every shape the describer meets.
SET client_min_messages = warning;
DROP SCHEMA IF EXISTS s1 CASCADE;
CREATE SCHEMA s1;

-- The session's temporary tables, made at every connect.
CREATE PROCEDURE s1.create_qr_temps() LANGUAGE plpgsql AS $$
BEGIN
    CREATE TEMP TABLE IF NOT EXISTS tmp_selectie (cod bigint, marcat int);
    CREATE TEMP TABLE IF NOT EXISTS tmp_parteneri (codpart bigint, den_part varchar(60));
    -- The entity DOC's temporary tables (entity_schema.sql).
    CREATE TEMP TABLE IF NOT EXISTS tmp_doc (coddoc bigint, nrdoc varchar(20), datadoc date, total numeric(15, 2),
                                             obs text);
    CREATE TEMP TABLE IF NOT EXISTS tmp_docline (codline bigint, coddoc bigint, nrcrt integer, articol varchar(60),
                                                 cant numeric(15, 3), pret numeric(15, 2));
    CREATE INDEX IF NOT EXISTS tmp_docline_codline ON tmp_docline (codline);
END $$;

CREATE TABLE s1.parteneri (codpart bigint PRIMARY KEY, den_part varchar(60), cui text, sold numeric(15, 2),
                           datacre date, activ boolean, creat timestamp);
INSERT INTO s1.parteneri VALUES
    (1, 'Alfa SRL', 'RO1', 100.50, '2024-01-15', true, '2024-01-15 10:20:30'),
    (2, 'Beta O''Neil', 'RO2', -20.00, '2024-02-29', false, NULL),
    (3, 'Gama', NULL, NULL, NULL, NULL, NULL);

CREATE TABLE s1.pass_modif (datamodif timestamp, persmodif bigint, codmaster bigint, tablename text,
                            fieldname text, oldvalue text, newvalue text, explic text);

-- The description of a code: the display expression over the row of the key.
CREATE FUNCTION s1.pkg_decode_dodecode(p_table text, p_key text, p_expr text, p_code bigint) RETURNS text
LANGUAGE plpgsql AS $$
DECLARE r text;
BEGIN
    EXECUTE format('SELECT (%s)::text FROM s1.%I WHERE %I = $1', p_expr, lower(p_table), lower(p_key))
        INTO r USING p_code;
    RETURN r;
END $$;

CREATE FUNCTION s1.pkg_test_suma(p_a integer, p_b numeric) RETURNS numeric
LANGUAGE sql AS $$ SELECT p_a + p_b $$;

CREATE FUNCTION s1.pkg_test_inout(p_a integer, INOUT p_b numeric, OUT p_c text)
LANGUAGE plpgsql AS $$ BEGIN p_b := p_b * 2; p_c := 'a=' || p_a; END $$;

CREATE PROCEDURE s1.pkg_test_proc(p_x integer, INOUT p_y integer)
LANGUAGE plpgsql AS $$ BEGIN p_y := p_x + coalesce(p_y, 0); END $$;

CREATE FUNCTION s1.pkg_test_lista(p_min bigint) RETURNS TABLE (codpart bigint, den_part varchar)
LANGUAGE sql AS $$ SELECT codpart, den_part FROM s1.parteneri WHERE codpart >= p_min ORDER BY codpart $$;

CREATE FUNCTION s1.pkg_test_fail(p_text text) RETURNS integer
LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refuzat: %', p_text USING ERRCODE = 'P0001'; END $$;

GRANT USAGE, CREATE ON SCHEMA s1 TO PUBLIC;
GRANT ALL ON ALL TABLES IN SCHEMA s1 TO PUBLIC;

-- A function converted from an Oracle procedure: the leading null argument first.
CREATE FUNCTION s1.pkg_test_nul(p_null integer, p_a integer) RETURNS integer
LANGUAGE plpgsql AS $$ BEGIN INSERT INTO s1.parteneri (codpart, den_part) VALUES (p_a, 'Nul'); RETURN p_a; END $$;

-- Users, their groups' rights and the options they name.
CREATE TABLE s1.utilizator (codutilizator bigint PRIMARY KEY, codgruputilizator bigint);
CREATE TABLE s1.functie (codfunctie bigint PRIMARY KEY, prot int, denfunctie text, ordine int, modul int,
                         tipfunctie int, obs text, date_liste text);
CREATE TABLE s1.grupfunctie (codgrupuser bigint, codfunctie bigint, codexternfunctie text, acces int);
INSERT INTO s1.utilizator VALUES (9, 1);
INSERT INTO s1.functie VALUES (1, 0, 'Configurare grile', 1, 0, 0, NULL, NULL), (2, 0, 'Export', 2, 0, 0, NULL, NULL);
INSERT INTO s1.grupfunctie VALUES (1, 1, 'CONFIGGRILE', 1), (1, 2, 'EXPORT', 2);
GRANT ALL ON ALL TABLES IN SCHEMA s1 TO PUBLIC;
