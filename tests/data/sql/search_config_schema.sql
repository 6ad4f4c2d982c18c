-- The column lists of the view-columns designer: a view over the documents, the list table
-- and the list procedures, which take the view name and the join tables as values.
SET client_min_messages = warning;
CREATE TABLE s1.tmp_list_cols (tabla text, coloana text, tipcol text, lungime integer);
CREATE TABLE s1.tmp_list_joins (join_list text);
CREATE TABLE s1.j_lucru (a integer);
CREATE VIEW s1.vdoc AS SELECT coddoc, nrdoc, datadoc, total FROM s1.doc;

CREATE FUNCTION s1.pkg_list_struct_adunacoloanelexview(p_view text) RETURNS void LANGUAGE sql AS $$
    DELETE FROM s1.tmp_list_cols;
    INSERT INTO s1.tmp_list_cols
    SELECT upper(table_name), upper(table_name) || '.' || upper(column_name), upper(data_type),
           coalesce(character_maximum_length, numeric_precision, 0)
      FROM information_schema.columns
     WHERE table_schema = 's1' AND table_name = lower(p_view);
$$;
CREATE FUNCTION s1.pkg_list_struct_settablespecrezerva(p_list text) RETURNS void LANGUAGE sql AS $$
    DELETE FROM s1.tmp_list_joins;
    INSERT INTO s1.tmp_list_joins VALUES (p_list);
$$;
CREATE FUNCTION s1.pkg_list_struct_adunacoloanele() RETURNS void LANGUAGE sql AS $$
    DELETE FROM s1.tmp_list_cols;
    INSERT INTO s1.tmp_list_cols
    SELECT split_part(pair, ' ', 2), split_part(pair, ' ', 2) || '.' || upper(c.column_name), upper(c.data_type),
           coalesce(c.character_maximum_length, c.numeric_precision, 0)
      FROM s1.tmp_list_joins s
     CROSS JOIN LATERAL regexp_split_to_table(s.join_list, ',') AS pair
      JOIN information_schema.columns c ON c.table_schema = 's1' AND c.table_name = lower(split_part(pair, ' ', 1));
$$;
CREATE FUNCTION s1.pkg_list_struct_settablespecfromrezerva() RETURNS void LANGUAGE sql AS $$
    DELETE FROM s1.tmp_list_joins;
$$;
