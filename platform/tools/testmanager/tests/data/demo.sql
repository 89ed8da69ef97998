-- The test project "Demo": a plan with two folders named "A" (the first
-- holding B), test cases with design steps, implementations and linked
-- requirements, iterations, a build with log folders, a log with an event
-- tree and a result, scripts with verification points, a suite, a
-- session, a computer, users and groups, and links to the requirements
-- tool and the modelling tool.
INSERT INTO object(id, kind, uid, name) VALUES
  (1, 'Project', 'PRJ-1', 'Demo'),
  (2, 'Repository', 'REPO', 'Repository'),
  (3, 'UserAdministration', 'ADMIN', 'Users'),
  (4, 'ResultNames', 'RN', 'Results'),
  (10, 'TestPlan', 'TP-1', 'TP1'),
  (11, 'TestCaseFolder', 'F-A', 'A'),
  (12, 'TestCaseFolder', 'F-B', 'B'),
  (13, 'TestCaseFolder', 'F-A2', 'A'),
  (20, 'TestCase', 'TC-1', 'TC1'),
  (21, 'TestCase', 'TC-2', 'TC2'),
  (22, 'ConfiguredTestCase', 'CTC-1', 'CTC1'),
  (30, 'Iteration', 'IT-1', 'IT1'),
  (31, 'Iteration', 'IT-2', 'IT2'),
  (40, 'LinkedElement', 'REQ-1', 'REQ-1 Must start'),
  (41, 'LinkedElement', 'OTHER-1', 'Other input'),
  (50, 'Build', 'B-1', 'B1'),
  (51, 'Build', 'B-2', 'B2'),
  (52, 'LogFolder', 'LF-1', 'LF1'),
  (53, 'LogFolder', 'LF-1a', 'LF1a'),
  (60, 'Log', 'L-1', 'L1'),
  (61, 'LogEvent', 'E-A', 'A'),
  (62, 'LogEvent', 'E-A1', 'A1'),
  (63, 'LogEvent', 'E-A1a', 'A1a'),
  (64, 'LogEvent', 'E-A2', 'A2'),
  (65, 'LogEvent', 'E-B', 'B'),
  (70, 'TestCaseResult', 'R-1', 'R1'),
  (80, 'Script', 'S-1', 'S1'),
  (81, 'Script', 'S-2', 'S2'),
  (82, 'VerificationPoint', 'VP-1', 'Check'),
  (83, 'VerificationPoint', 'VP-2', 'Check'),
  (85, 'Suite', 'SU-1', 'SU1'),
  (86, 'Session', 'SE-1', 'SE1'),
  (90, 'Computer', 'C-1', 'C1'),
  (91, 'Group', 'G-1', 'G1'),
  (92, 'Group', 'G-2', 'G2'),
  (93, 'User', 'user1', 'User One'),
  (100, 'ToolLink', 'LINK-1', 'Requirements'),
  (101, 'LinkedTool', 'TOOL-1', 'Halvern Sarvent'),
  (102, 'LinkedProject', 'LP-1', 'Requirements project'),
  (103, 'LinkedElement', 'P1', 'Package one'),
  (104, 'LinkedElement', 'P2', 'Package two'),
  (105, 'LinkedElement', 'REQ-2', 'REQ-2 Must stop'),
  (110, 'ToolLink', 'LINK-2', 'Models'),
  (111, 'LinkedTool', 'TOOL-2', 'Halvern Zelt'),
  (112, 'LinkedProject', 'LP-2', 'Model'),
  (113, 'LinkedElement', 'ZP1', 'Top package'),
  (114, 'LinkedElement', 'ZP2', 'Inner package'),
  (115, 'LinkedElement', 'UC-1', 'Start the engine');

INSERT INTO rel(owner, rel, pos, target) VALUES
  (1, 'Repository', 1, 2), (1, 'UserAdministration', 1, 3), (1, 'ResultNames', 1, 4),
  (1, 'TestPlans', 1, 10), (1, 'Iterations', 1, 30), (1, 'Iterations', 2, 31),
  (1, 'Builds', 1, 50), (1, 'Builds', 2, 51), (1, 'Computers', 1, 90), (1, 'Suites', 1, 85),
  (1, 'ToolLinks', 1, 100), (1, 'ToolLinks', 2, 110),
  (2, 'Scripts', 1, 80), (2, 'Scripts', 2, 81), (2, 'Sessions', 1, 86),
  (3, 'Groups', 1, 91), (3, 'Groups', 2, 92), (3, 'Users', 1, 93),
  (91, 'Users', 1, 93), (92, 'Users', 1, 93), (93, 'Groups', 1, 91), (93, 'Groups', 2, 92),
  (10, 'Folders', 1, 11), (10, 'Folders', 2, 13), (10, 'Iterations', 1, 30),
  (11, 'Folders', 1, 12), (11, 'TestCases', 1, 20), (12, 'TestCases', 1, 21),
  (20, 'ConfiguredTestCases', 1, 22), (20, 'Iterations', 1, 30), (20, 'TestInputs', 1, 40), (20, 'TestInputs', 2, 41),
  (50, 'Iteration', 1, 30), (50, 'LogFolders', 1, 52), (52, 'Folders', 1, 53), (52, 'Logs', 1, 60),
  (60, 'FirstEvent', 1, 61), (60, 'FirstRootEvent', 1, 61), (60, 'Results', 1, 70),
  (60, 'Events', 1, 61), (60, 'Events', 2, 62), (60, 'Events', 3, 63), (60, 'Events', 4, 64), (60, 'Events', 5, 65),
  (61, 'Next', 1, 62), (62, 'Next', 1, 63), (63, 'Next', 1, 64), (64, 'Next', 1, 65),
  (61, 'FirstChild', 1, 62), (61, 'LastChild', 1, 64), (62, 'FirstChild', 1, 63), (62, 'LastChild', 1, 63),
  (62, 'Parent', 1, 61), (63, 'Parent', 1, 62), (64, 'Parent', 1, 61),
  (61, 'NextSibling', 1, 65), (65, 'PreviousSibling', 1, 61), (62, 'NextSibling', 1, 64), (64, 'PreviousSibling', 1, 62),
  (80, 'VerificationPoints', 1, 82), (80, 'VerificationPoints', 2, 83), (80, 'Session', 1, 86),
  (86, 'Scripts', 1, 80),
  (100, 'Tool', 1, 101), (100, 'LinkedProject', 1, 102), (102, 'Items', 1, 103), (102, 'Items', 2, 104),
  (103, 'Children', 1, 40), (103, 'Children', 2, 105), (104, 'Children', 1, 40),
  (110, 'Tool', 1, 111), (110, 'LinkedProject', 1, 112), (112, 'Items', 1, 113),
  (113, 'Children', 1, 114), (114, 'Children', 1, 115);

INSERT INTO prop(obj, name, vt, value) VALUES
  (10, 'Description', 'BSTR', 'The plan of the demo'), (10, 'Owner', 'BSTR', 'user1'),
  (10, 'CreationDate', 'DATE', '46027.5'),
  (20, 'Description', 'BSTR', 'Start the engine and check it runs'), (20, 'Owner', 'BSTR', 'user1'),
  (20, 'Configured', 'BOOL', '1'), (20, '#44', 'BSTR', 'Passed'),
  (20, 'AutoImplementation', 'BSTR', 'S1'), (20, 'AutoImplementation.Type', 'BSTR', 'Script'),
  (20, 'ManualImplementation', 'BSTR', 'S2'), (20, 'ManualImplementation.Type', 'BSTR', 'Script'),
  (21, 'Description', 'BSTR', 'Stop the engine'),
  (21, 'AutoImplementation', 'BSTR', 'SU-1'), (21, 'AutoImplementation.Type', 'BSTR', 'Suite'),
  (40, '#2', 'BSTR', 'Requirement'), (105, '#2', 'BSTR', 'Requirement'), (41, '#2', 'BSTR', 'Input'),
  (103, '#2', 'BSTR', 'Package'), (104, '#2', 'BSTR', 'Package'),
  (113, '#2', 'BSTR', 'Package'), (114, '#2', 'BSTR', 'Package'), (115, '#2', 'BSTR', 'UseCase'),
  (50, 'Description', 'BSTR', 'First build'), (50, 'State', 'BSTR', 'Released'),
  (51, 'Description', 'BSTR', 'Second build'), (51, 'State', 'BSTR', 'Open'),
  (60, 'Description', 'BSTR', 'Nightly run'), (60, 'MasterLogFilePath', 'BSTR', 'logs/l1.master'),
  (80, '#19', 'BSTR', 'scripts/s1.txt'), (80, 'TypeName', 'BSTR', 'Automated'),
  (90, 'NetworkAddress', 'BSTR', '10.0.0.7'),
  (91, 'Description', 'BSTR', 'Default group'), (91, 'DefaultGroup', 'BOOL', '1'),
  (92, 'Description', 'BSTR', 'Testers'), (92, 'DefaultGroup', 'BOOL', '0'),
  (93, 'FirstName', 'BSTR', 'Una'), (93, 'LastName', 'BSTR', 'One'), (93, 'Email', 'BSTR', 'una@example.org'),
  (4, '#11:1', 'BSTR', 'Pass'), (4, '#11:2', 'BSTR', 'Fail');

INSERT INTO list(owner, list, pos, name, number, vt, value) VALUES
  (20, 'ExternalDocuments', 1, '', 0, 'BSTR', 'design.doc'), (20, 'ExternalDocuments', 2, '', 0, 'BSTR', ''),
  (20, 'States', 1, '', 0, 'BSTR', 'Ready'), (20, 'States', 2, '', 0, 'BSTR', 'Passed');

INSERT INTO step(owner, pos, type, description, note, expected, expected_file) VALUES
  (20, 1, 'Action', 'Turn the key', '', 'The engine turns', ''),
  (20, 2, 'Action', 'Press' || char(0) || 'start', 'cut at the zero', '', ''),
  (20, 3, 'Verification', 'Listen', 'It runs', 'A steady sound', ''),
  (80, 1, 'Action', 'Open the panel', '', 'The panel opens', 'panel.png');

INSERT INTO login(user, password_digest) VALUES ('user1', password_digest('pw1'));

-- Failures a caller can provoke: a failure with a text on TC2's state.
INSERT INTO fault(obj, dispid, hresult, description) VALUES (21, 44, -2147467259, 'The state is locked');

-- What the linked tools' elements, the log's events, the result and the
-- verification points answer by their own DISPIDs.
INSERT INTO prop(obj, name, vt, value) VALUES
  (100, 'AdapterConnectInfo', 'BSTR', '/data/req''s.db'), (110, 'AdapterConnectInfo', 'BSTR', 'models'),
  (40, '#6', 'BSTR', 'LINK-1'), (41, '#6', 'BSTR', 'LINK-2'), (105, '#6', 'BSTR', 'LINK-1'),
  (115, '#6', 'BSTR', 'LINK-2'), (103, '#6', 'BSTR', 'LINK-1'), (104, '#6', 'BSTR', 'LINK-1'),
  (40, '#3', 'I4', '0'), (40, '#4', 'I4', '1'),
  (61, '#10', 'BSTR', 'Script Start'), (61, '#8', 'BSTR', 'Pass'), (61, '#16', 'I4', '1'), (61, '#13', 'BSTR', 'E-A'),
  (61, '#14', 'DATE', '46027.25'), (61, '#12', 'BSTR', 'Script'),
  (62, '#10', 'BSTR', 'Verification Point'), (62, '#8', 'BSTR', 'Fail'), (62, '#16', 'I4', '1'), (62, '#13', 'BSTR', 'E-A1'),
  (62, '#3', 'BSTR', 'The panel stayed shut'),
  (63, '#10', 'BSTR', 'Note'), (63, '#8', 'BSTR', 'None'), (63, '#16', 'I4', '0'), (63, '#13', 'BSTR', 'E-A1a'),
  (64, '#10', 'BSTR', 'Note'), (64, '#8', 'BSTR', 'None'), (64, '#16', 'I4', '0'), (64, '#13', 'BSTR', 'E-A2'),
  (65, '#10', 'BSTR', 'Script End'), (65, '#8', 'BSTR', 'Pass'), (65, '#16', 'I4', '0'), (65, '#13', 'BSTR', 'E-B'),
  (70, '#10', 'BSTR', 'R1'), (70, '#1', 'I4', '0'), (70, '#8', 'BSTR', 'Ran clean'), (70, '#11', 'BSTR', 'R-1'),
  (70, '#2', 'I2', '0'), (70, '#3', 'I2', '1'), (70, '#12', 'BSTR', 'TC1'), (70, '#4', 'BSTR', 'TC-1'), (70, '#9', 'BSTR', 'E-A1'),
  (82, '#1', 'BSTR', 'Check'), (82, '#4', 'I4', '2'), (82, '#5', 'I4', '1'), (82, '#2', 'BSTR', 'vp/check.base'),
  (83, '#1', 'BSTR', 'Check'), (83, '#4', 'I4', '3');

INSERT INTO list(owner, list, pos, name, number, vt, value) VALUES
  (62, 'NamedValues', 1, '_PLK14', 0, 'BSTR', 'not this one'), (62, 'NamedValues', 2, '_PLK93', 0, 'BSTR', 'Shut, expected open'),
  (62, 'NamedValues', 3, '_PLK91', 0, 'BSTR', 'The panel opens'),
  (62, 'Defects', 1, '', 0, 'BSTR', 'DEF-7'),
  (85, 'Scripts', 1, '', 0, 'BSTR', 'S1'), (85, 'Scripts', 2, '', 0, 'BSTR', 'S1'), (85, 'Scripts', 3, '', 0, 'BSTR', 'unknown'),
  (80, 'Defines', 1, 'DEBUG', 0, 'BSTR', 'DEBUG=1');
