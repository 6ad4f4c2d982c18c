-- The record lists of the data views: more documents of the DOC entity (entity_schema.sql),
-- so that a filter, a single-row refresh and a reopened list have rows to tell apart.
SET client_min_messages = warning;
INSERT INTO s1.doc VALUES (3, 'F-3', '2024-03-03', 75.00, NULL), (4, 'F-4', '2024-03-04', 300.00, 'mare'),
                          (5, 'F-5', '2024-03-05', 5.00, NULL);
