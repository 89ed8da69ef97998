-- The example tracker database "Defects": defects with owners, related defects,
-- attachments, notes and history; users and groups; a project list; two
-- stored queries. Log-in passwords are set with murreldb (or by the tests), never kept here.
INSERT INTO settings VALUES('description', 'Defects of the test products');

INSERT INTO record_types(name, list, display_field) VALUES
  ('defect', 0, 'id'), ('users', 0, 'login_name'), ('groups', 0, 'name'), ('history', 0, 'action_name'),
  ('project', 1, 'name');

INSERT INTO fields(record_type, name, kind, ref_type) VALUES
  ('defect', 'id', 8, NULL), ('defect', 'headline', 1, NULL), ('defect', 'state', 9, NULL),
  ('defect', 'severity', 1, NULL), ('defect', 'owner', 5, 'users'), ('defect', 'submitter', 5, 'users'),
  ('defect', 'project', 5, 'project'), ('defect', 'related', 6, 'defect'), ('defect', 'notes_log', 2, NULL),
  ('defect', 'attachments', 7, NULL), ('defect', 'history', 10, NULL), ('defect', 'submit_date', 4, NULL),
  ('defect', 'effort', 3, NULL),
  ('users', 'login_name', 1, NULL), ('users', 'fullname', 1, NULL), ('users', 'email', 1, NULL),
  ('users', 'phone', 1, NULL), ('users', 'groups', 6, 'groups'), ('users', 'history', 10, NULL),
  ('groups', 'name', 1, NULL), ('groups', 'members', 6, 'users'), ('groups', 'history', 10, NULL),
  ('history', 'entity_dbid', 3, NULL), ('history', 'entitydef_name', 1, NULL),
  ('history', 'action_timestamp', 4, NULL), ('history', 'user_name', 1, NULL), ('history', 'action_name', 1, NULL),
  ('history', 'old_state', 1, NULL), ('history', 'new_state', 1, NULL), ('history', 'comments', 2, NULL),
  ('project', 'name', 1, NULL), ('project', 'description', 2, NULL);

INSERT INTO records(record_type, dbid) VALUES
  ('users', 1), ('users', 2), ('users', 3), ('groups', 1), ('groups', 2), ('project', 1), ('project', 2),
  ('defect', 1), ('defect', 2), ('defect', 3), ('defect', 4),
  ('history', 101), ('history', 102), ('history', 103), ('history', 104);

INSERT INTO field_values(record_type, dbid, field, value) VALUES
  ('users', 1, 'login_name', 'ann'), ('users', 1, 'fullname', 'Ann Archer'), ('users', 1, 'email', 'ann@example.org'),
  ('users', 2, 'login_name', 'bob'), ('users', 2, 'fullname', 'Bob Baker'), ('users', 2, 'email', 'bob@example.org'),
  ('users', 3, 'login_name', 'cy'), ('users', 3, 'fullname', 'Cy Young'),
  ('groups', 1, 'name', 'developers'), ('groups', 2, 'name', 'testers'),
  ('project', 1, 'name', 'Apollo'), ('project', 1, 'description', 'The moon programme'),
  ('project', 2, 'name', 'Gemini'), ('project', 2, 'description', 'Two-seat capsules'),
  ('defect', 1, 'id', 'DEF00001'), ('defect', 1, 'headline', 'Crash on save'), ('defect', 1, 'state', 'Open'),
  ('defect', 1, 'severity', '1-Critical'), ('defect', 1, 'owner', 1), ('defect', 1, 'submitter', 2),
  ('defect', 1, 'project', 1), ('defect', 1, 'notes_log', 'Seen twice.' || char(10) || 'Reproduced by bob.'),
  ('defect', 1, 'submit_date', '2026-01-10 09:00:00'), ('defect', 1, 'effort', 5),
  ('defect', 2, 'id', 'DEF00002'), ('defect', 2, 'headline', 'Wrong total; -- in report'),
  ('defect', 2, 'state', 'Open'), ('defect', 2, 'severity', '3-Average'), ('defect', 2, 'owner', 2),
  ('defect', 2, 'project', 1), ('defect', 2, 'effort', 2),
  ('defect', 3, 'id', 'DEF00003'), ('defect', 3, 'headline', '100% CPU when ''idle'''),
  ('defect', 3, 'state', 'Resolved'), ('defect', 3, 'severity', '2-Major'), ('defect', 3, 'owner', 1),
  ('defect', 3, 'project', 2), ('defect', 3, 'effort', 8),
  ('defect', 4, 'id', 'DEF00004'), ('defect', 4, 'headline', 'Typo in help'), ('defect', 4, 'state', 'Closed'),
  ('defect', 4, 'project', 2),
  ('history', 101, 'entity_dbid', 1), ('history', 101, 'entitydef_name', 'defect'),
  ('history', 101, 'action_timestamp', '2026-01-10 09:00:00'), ('history', 101, 'user_name', 'bob'),
  ('history', 101, 'action_name', 'Submit'), ('history', 101, 'new_state', 'Submitted'),
  ('history', 102, 'entity_dbid', 1), ('history', 102, 'entitydef_name', 'defect'),
  ('history', 102, 'action_timestamp', '2026-01-11 14:30:00'), ('history', 102, 'user_name', 'ann'),
  ('history', 102, 'action_name', 'Assign'), ('history', 102, 'old_state', 'Submitted'),
  ('history', 102, 'new_state', 'Open'),
  ('history', 103, 'entity_dbid', 3), ('history', 103, 'entitydef_name', 'defect'),
  ('history', 103, 'action_timestamp', '2026-02-01 08:15:00'), ('history', 103, 'user_name', 'ann'),
  ('history', 103, 'action_name', 'Resolve'), ('history', 103, 'comments', 'Idle loop fixed'),
  ('history', 104, 'entity_dbid', 1), ('history', 104, 'entitydef_name', 'users'),
  ('history', 104, 'action_timestamp', '2026-01-01 00:00:00'), ('history', 104, 'user_name', 'admin'),
  ('history', 104, 'action_name', 'Create');

INSERT INTO reference_lists(record_type, dbid, field, position, target_dbid) VALUES
  ('defect', 1, 'related', 0, 2), ('defect', 1, 'related', 1, 3),
  ('users', 1, 'groups', 0, 1), ('users', 2, 'groups', 0, 1), ('users', 2, 'groups', 1, 2),
  ('groups', 1, 'members', 0, 1), ('groups', 1, 'members', 1, 2), ('groups', 2, 'members', 0, 2);

INSERT INTO attachments(dbid, record_type, record_dbid, field, position, filename, description, content) VALUES
  (501, 'defect', 1, 'attachments', 0, 'trace.log', 'Stack trace of the crash',
   'at save()' || char(10) || 'at main()' || char(10)),
  (502, 'defect', 1, 'attachments', 1, 'screen shot.txt', 'What the user saw', 'Error 42'),
  (503, 'defect', 3, 'attachments', 0, '../../outside.txt', 'A name that climbs out', 'climbing');

INSERT INTO stored_queries(name, record_type, query_type, display_fields) VALUES
  ('All open', 'defect', 1, 'id,headline,owner.login_name,dbid'),
  ('Apollo report', 'defect', 2, 'id,headline,project.name,dbid');
INSERT INTO stored_query_conditions(query, position, field, code, value) VALUES
  ('All open', 0, 'state', 1, 'Open'),
  ('Apollo report', 0, 'project.name', 1, 'Apollo');
