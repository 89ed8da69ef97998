-- The example test project "Kettle" of the test manager: one test plan
-- with a folder of test cases, each with design steps and the
-- requirements it tests (linked from the requirements tool), two builds,
-- the latest with a log of a test run (its events and results), scripts
-- with verification points, users and groups. Make the project database
-- with `gorvaneproject project.sql project.db`; the user "tester" logs
-- in with the password "Br3w-Kt7".
INSERT INTO object(id, kind, uid, name) VALUES
  (1, 'Project', 'KETTLE', 'Kettle'),
  (2, 'Repository', 'REPO', 'Repository'),
  (3, 'UserAdministration', 'ADMIN', 'Users'),
  (4, 'ResultNames', 'RESULTS', 'Results'),
  (10, 'TestPlan', 'TP-1', 'Acceptance'),
  (11, 'TestCaseFolder', 'F-1', 'Heating'),
  (20, 'TestCase', 'TC-1', 'Boil water'),
  (21, 'TestCase', 'TC-2', 'Switch off when dry'),
  (30, 'Iteration', 'IT-1', 'Sprint 1'),
  (40, 'LinkedElement', 'REQ-10', 'REQ-10 The kettle boils a litre in three minutes'),
  (41, 'LinkedElement', 'REQ-11', 'REQ-11 The kettle switches itself off when dry'),
  (42, 'LinkedElement', 'PKG-1', 'Heating requirements'),
  (50, 'Build', 'B-1', 'Build 1'),
  (51, 'Build', 'B-2', 'Build 2'),
  (52, 'LogFolder', 'LF-2', 'Nightly'),
  (60, 'Log', 'L-2', 'Run 2'),
  (61, 'LogEvent', 'E-1', 'Start'),
  (62, 'LogEvent', 'E-2', 'Check temperature'),
  (63, 'LogEvent', 'E-3', 'Check cut-off'),
  (64, 'LogEvent', 'E-4', 'End'),
  (70, 'TestCaseResult', 'R-1', 'Boil water'),
  (71, 'TestCaseResult', 'R-2', 'Switch off when dry'),
  (80, 'Script', 'S-1', 'BoilWater'),
  (81, 'VerificationPoint', 'VP-1', 'Temperature'),
  (90, 'Group', 'G-1', 'Testers'),
  (91, 'User', 'tester', 'Tess Ter'),
  (100, 'ToolLink', 'LINK-1', 'Requirements'),
  (101, 'LinkedTool', 'TOOL-1', 'Halvern Sarvent'),
  (102, 'LinkedProject', 'LP-1', 'Kettle requirements');

INSERT INTO rel(owner, rel, pos, target) VALUES
  (1, 'Repository', 1, 2), (1, 'UserAdministration', 1, 3), (1, 'ResultNames', 1, 4),
  (1, 'TestPlans', 1, 10), (1, 'Iterations', 1, 30), (1, 'Builds', 1, 50), (1, 'Builds', 2, 51),
  (1, 'ToolLinks', 1, 100),
  (2, 'Scripts', 1, 80), (3, 'Groups', 1, 90), (3, 'Users', 1, 91), (90, 'Users', 1, 91), (91, 'Groups', 1, 90),
  (10, 'Folders', 1, 11), (11, 'TestCases', 1, 20), (11, 'TestCases', 2, 21),
  (20, 'TestInputs', 1, 40), (21, 'TestInputs', 1, 41), (20, 'Iterations', 1, 30),
  (50, 'Iteration', 1, 30), (51, 'Iteration', 1, 30), (51, 'LogFolders', 1, 52), (52, 'Logs', 1, 60),
  (60, 'FirstEvent', 1, 61), (60, 'FirstRootEvent', 1, 61), (60, 'Results', 1, 70), (60, 'Results', 2, 71),
  (61, 'Next', 1, 62), (62, 'Next', 1, 63), (63, 'Next', 1, 64),
  (61, 'FirstChild', 1, 62), (61, 'LastChild', 1, 63), (62, 'Parent', 1, 61), (63, 'Parent', 1, 61),
  (62, 'NextSibling', 1, 63), (63, 'PreviousSibling', 1, 62), (61, 'NextSibling', 1, 64), (64, 'PreviousSibling', 1, 61),
  (80, 'VerificationPoints', 1, 81),
  (100, 'Tool', 1, 101), (100, 'LinkedProject', 1, 102), (102, 'Items', 1, 42),
  (42, 'Children', 1, 40), (42, 'Children', 2, 41);

INSERT INTO prop(obj, name, vt, value) VALUES
  (10, 'Description', 'BSTR', 'What the customer accepts'),
  (11, 'Description', 'BSTR', 'Heating the water'),
  (20, 'Description', 'BSTR', 'A litre of cold water boils within three minutes.'),
  (20, 'AutoImplementation', 'BSTR', 'BoilWater'), (20, 'AutoImplementation.Type', 'BSTR', 'Script'),
  (21, 'Description', 'BSTR', 'An empty kettle switches itself off.'),
  (40, '#2', 'BSTR', 'Requirement'), (41, '#2', 'BSTR', 'Requirement'), (42, '#2', 'BSTR', 'Package'),
  (40, '#6', 'BSTR', 'LINK-1'), (41, '#6', 'BSTR', 'LINK-1'), (42, '#6', 'BSTR', 'LINK-1'),
  (100, 'AdapterConnectInfo', 'BSTR', 'kettle-requirements'),
  (50, 'Description', 'BSTR', 'First heating element'), (50, 'State', 'BSTR', 'Tested'),
  (51, 'Description', 'BSTR', 'Second heating element'), (51, 'State', 'BSTR', 'Released'),
  (60, 'MasterLogFilePath', 'BSTR', 'logs/run2.log'), (60, 'Description', 'BSTR', 'The nightly run of build 2'),
  (61, '#10', 'BSTR', 'Script Start'), (61, '#8', 'BSTR', 'Pass'), (61, '#13', 'BSTR', 'E-1'), (61, '#16', 'I4', '1'),
  (62, '#10', 'BSTR', 'Verification Point'), (62, '#8', 'BSTR', 'Pass'), (62, '#13', 'BSTR', 'E-2'), (62, '#16', 'I4', '0'),
  (63, '#10', 'BSTR', 'Verification Point'), (63, '#8', 'BSTR', 'Fail'), (63, '#13', 'BSTR', 'E-3'), (63, '#16', 'I4', '0'),
  (63, '#3', 'BSTR', 'The element stayed hot for 40 seconds'), (61, '#3', 'BSTR', ''), (62, '#3', 'BSTR', ''),
  (64, '#3', 'BSTR', ''),
  (64, '#10', 'BSTR', 'Script End'), (64, '#8', 'BSTR', 'Fail'), (64, '#13', 'BSTR', 'E-4'), (64, '#16', 'I4', '0'),
  (70, '#10', 'BSTR', 'Boil water'), (70, '#11', 'BSTR', 'R-1'), (70, '#2', 'I2', '0'), (70, '#3', 'I2', '0'),
  (70, '#4', 'BSTR', 'TC-1'), (70, '#12', 'BSTR', 'Boil water'),
  (71, '#10', 'BSTR', 'Switch off when dry'), (71, '#11', 'BSTR', 'R-2'), (71, '#2', 'I2', '1'), (71, '#3', 'I2', '1'),
  (71, '#4', 'BSTR', 'TC-2'), (71, '#12', 'BSTR', 'Switch off when dry'),
  (4, '#11:1', 'BSTR', 'Pass'), (4, '#11:2', 'BSTR', 'Fail'),
  (80, '#19', 'BSTR', 'scripts/boilwater.txt'), (81, '#1', 'BSTR', 'Temperature'), (81, '#4', 'I4', '1'),
  (90, 'Description', 'BSTR', 'Who runs the tests'), (90, 'DefaultGroup', 'BOOL', '1'),
  (91, 'FirstName', 'BSTR', 'Tess'), (91, 'LastName', 'BSTR', 'Ter'), (91, 'Email', 'BSTR', 'tess@example.org');

INSERT INTO step(owner, pos, type, description, note, expected, expected_file) VALUES
  (20, 1, 'Action', 'Fill the kettle with a litre of cold water', '', '', ''),
  (20, 2, 'Action', 'Switch the kettle on', '', '', ''),
  (20, 3, 'Verification', 'Wait for it to switch off', 'Time it', '', ''),
  (21, 1, 'Action', 'Switch the empty kettle on', '', '', ''),
  (21, 2, 'Verification', 'Wait ten seconds', 'It must be off', '', '');

INSERT INTO login(user, password_digest) VALUES ('tester', password_digest('Br3w-Kt7'));
