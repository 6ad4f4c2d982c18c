-- The administration schema as the connection layer needs it: the companies' register with
-- its address tables, the address function and the sequence helper.
SET client_min_messages = warning;
DROP SCHEMA IF EXISTS quoradmin CASCADE;
CREATE SCHEMA quoradmin;

CREATE TABLE quoradmin.ntari (codtara int PRIMARY KEY, den_tara text, simbauto text);
CREATE TABLE quoradmin.njudet (codjudet int PRIMARY KEY, den_judet text, simbauto text);
CREATE TABLE quoradmin.nlocalit (codlocalit int PRIMARY KEY, den_localit text, codtara int, codjudet int);
CREATE TABLE quoradmin.firma (
    codfirma bigint PRIMARY KEY, denfirma text, skemafirma text, email text, numeadmin text, prenumeadmin text,
    codfiscal text, nrj text, sector text, strada text, nr1 text, nr2 text, bloc text, scara text, etaj text,
    ap text, codlocalit int, capitals numeric(15, 2), telefon1 text, telefon2 text, fax text, idfirma text,
    version text, isqrretail int, codpostal text, tipreprezentant bigint, codreprezentant bigint);

INSERT INTO quoradmin.ntari VALUES (1, 'Romania', NULL);
INSERT INTO quoradmin.njudet VALUES (40, 'Bucuresti', 'B');
INSERT INTO quoradmin.nlocalit VALUES (100, 'Bucuresti', 1, 40);
INSERT INTO quoradmin.firma VALUES
    (7, 'Firma Test SRL', 'S1', 'office@test.ro', 'Popescu', 'Ion', 'RO123', 'J40/1/2020', '3', 'Lunga', '5', NULL,
     NULL, NULL, NULL, NULL, 100, 12345.50, '0211', '0212', '0213', 'ID7', '1', 0, '123', 2, 9);

-- The address text of a company or an agenda entry (the first argument is the leading null).
CREATE FUNCTION quoradmin.getadresa(p_null int, sector text, strada text, nr1 text, nr2 text, bloc text,
                                    scara text, etaj text, ap text, extra text, OUT qrx_result text)
LANGUAGE sql AS $$ SELECT concat_ws(' ', 'Str. ' || strada, 'Nr. ' || nr1, 'Bl. ' || bloc) $$;

CREATE SEQUENCE quoradmin.seq_qrxcfg_codcfg START 500;

CREATE FUNCTION quoradmin.pkg_list_utils_get_seq_nextval(p_owner text, p_sequence text) RETURNS bigint
LANGUAGE sql AS $$ SELECT nextval(format('%I.%I', lower(p_owner), lower(p_sequence))::regclass) $$;

-- Configuration files and their assignment to users.
CREATE TABLE quoradmin.qrxcfg (codcfg integer PRIMARY KEY, modul integer, tip integer, fname text, doc bytea);
CREATE TABLE quoradmin.cfg_user (coduser bigint, codcfg integer);
CREATE FUNCTION quoradmin.pkg_userfirme_set_cfg_user(p_user numeric, p_cfg numeric) RETURNS void
LANGUAGE sql AS $$ INSERT INTO quoradmin.cfg_user VALUES (p_user, p_cfg) $$;
CREATE FUNCTION quoradmin.pkg_userfirme_set_cfg_user_all(p_cfg numeric) RETURNS void
LANGUAGE sql AS $$ INSERT INTO quoradmin.cfg_user VALUES (-1, p_cfg) $$;

GRANT USAGE ON SCHEMA quoradmin TO PUBLIC;
GRANT SELECT ON ALL TABLES IN SCHEMA quoradmin TO PUBLIC;
