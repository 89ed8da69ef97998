# The add-in's numbered message texts: one number, a tab and the text per line.
# In the texts, \n stands for a line break, \t for a tab and \\ for a backslash;
# %1, %2, ... are replaced by the inserts of the message.
100	VormWord
101	%1 does not exist or can not be loaded.
# The names under which the add-in's commands are registered with the word
# processor (the exports of its library).
566	AboutVorm
567	VormHelp
568	VormOptions
569	GettingStarted
570	GenerateDoc
571	GenerateReport
572	GenerateSection
573	GenerateBatch
574	UpgradeDocument
575	RefreshDomains
576	SectionWizard
577	AddVormCommand
578	ModifyVormCommand
579	DeleteVormCommand
580	EditVormLink
581	VisitSource
582	AdjustVormLinks
583	SelElement
584	ShowCommands
585	OnExtHelp
586	CommandsVisible
588	SetShowCommands
589	QYXHelp
590	RemoteReportWizard
# Messages, and the names of settings, keys, files and help topics.
40001	Errors were marked in the document. Add a summary with a link to each error to the messages?
40002	The document process has finished.
40003	The document process stopped before the end of the selection.
40007	(%1)
40010	The links of the document were adjusted.
40011	No object in the list is named %1.
40013	The links were not adjusted: %1
40014	Choose an object from the list first.
40015	No document is active, so no links were adjusted.
40017	The DISPLAY command cannot be shown as it is stored. Start a new DISPLAY command in its place?
40019	The LIMIT command cannot be shown as it is stored. Start a new LIMIT command in its place?
40020	The command cannot be shown as it is stored. Start a new command in its place?
40021	The REPEAT command cannot be shown as it is stored. Start a new REPEAT command in its place?
40026	The template has unsaved changes. They must be saved before a report is generated. Save them now?
40027	The document has unsaved changes. They must be saved before it is generated. Save them now?
40030	Every argument needs a value.
40031	Enter a name for the objects.
40032	Enter a name for the command.
40033	Messages of generating %1
40034	Messages of upgrading %1
40035	Messages of converting the links of %1
40036	The attribute %1 cannot be found on the class reached along the path.
40037	The many-valued relation %1 cannot be found on the class reached along the path.
40039	The current folder cannot be read.
40041	A folder setting is not set (VORM_HOME, VORM_RESOURCE or USER_DATA). Please run the set-up program again.
40042	The edit pane of the command builder could not be set up.
40043	The schema list pane of the command builder could not be set up.
40044	The command builder window could not be set up.
40045	The command tree pane of the command builder could not be set up.
40046	The file or folder %1 does not exist.
40047	Generate MASTER Section
40048	Changed values of generating %1
40049	Getting Started: Welcome
40050	Getting Started: Choose a Template
40051	Getting Started: Save Your Copy
40052	Getting Started: Generate the Report
40053	The selected comparison is not complete. Complete it or delete the row.
40054	The selected sort key is not an attribute of the repeated class. Choose another or delete the row.
40055	New object: 
40056	the new link text would be longer than 255 characters; the LINK is left as it was.
40057	Converted the file names of OPEN 
40058	Converted a LINK of class %1 to ...%2
40062	This LINK section's object is no longer selected by its REPEAT:
40063	The document process is done.
40065	Generating the document
40066	the OPEN command has no arguments.
40067	the LINK names an object without arguments.
40069	The object of a REPEAT could not be written as a LINK.
40075	The commands around this element could not be bound.
40076	This picture has no value:
40077	The DISPLAY command cannot be evaluated.
40079	The commands inside this region cannot be listed.
40080	The name of the document cannot be read.
40082	The text of the LINK command cannot be read.
40084	The command before this one cannot be reached; the process stops.
40089	Evaluating REPEAT 
40090	This DISPLAY has no value:
40091	Converting OPEN
40092	Converting LINK
40093	Writing the document
40094	Writing the report
40095	Preparing the template
40096	Starting the document process
40097	An OPEN command stands between the LINK sections of this REPEAT.
40098	The REPEAT that this OMIT or OTHERWISE names cannot be read.
40099	The DISPLAY command cannot be read.
40100	The REPEAT command cannot be read.
40101	The LIMIT command cannot be read.
40102	The link conversion is done.
40103	The change could not be written into the list of converted links.
40106	Recording the table formats
40107	Restoring the table formats
40108	Checking the commands of the document
40110	Converting the file names of the document's commands
40112	Checking the sections of REPEAT
40113	Generating the report
40118	Starting the link conversion
40121	The OPEN command cannot be read, so it was not upgraded.
40122	The DISPLAY command cannot be read, so it was not upgraded.
40123	The LINK names no object that can be found, so it was not upgraded.
40124	The MASTER command cannot be read, so it was not upgraded.
40125	The REPEAT command cannot be read, so it was not upgraded.
40126	The LIMIT command cannot be read, so it was not upgraded.
40127	The REPEAT that this OMIT or OTHERWISE names cannot be evaluated.
40128	The REPEAT cannot be evaluated: 
40129	The LIMIT cannot be evaluated.
40130	The text of the DISPLAY command cannot be read.
40131	The text of the REPEAT that this OMIT or OTHERWISE names cannot be read.
40132	The text of the REPEAT command cannot be read.
40133	The text of the LIMIT command cannot be read.
40134	The MASTER that this OMIT or OTHERWISE names was not found or could not be evaluated.
40135	The REPEAT that this OMIT or OTHERWISE names cannot be found.
40136	A DISPLAY of a picture stands where a text is shown; it is not checked.
40137	the converted OPEN command cannot be written.
40139	the LINK text names no object.
40140	The converted OPEN command could not be written into the document:
40141	The converted LINK could not be written into the document:
40142	The LIMIT could not be evaluated.
40143	Upgrading the commands
40144	Converted links of %1
40147	add a command
40148	The document holds comments that are not Vorm commands. Do you still want to 
40149	The document has no comments, so it holds no commands to generate.
40150	This document is a generated report; generate its template instead.
40151	The document is read-only. Save it under another name first.
40152	The document has never been saved. Save it first.
40153	No command can be found at the cursor.
40154	The selection does not lie inside a command, so there is nothing to delete.
40155	delete the command
40156	The file %1 already exists. Do you want to replace it?
40157	The document holds no command marks.
40158	The command at the cursor is of no known kind.
40159	The first command mark of the document closes a region that was never opened.
40160	Extended help failed.
40161	Extended help is not available.
40162	The command could not be removed.
40167	The domain extensions could not be loaded:\n%1
40168	A domain could not be loaded:\n%1
40170	The folder %1 could not be created.
40176	The selection does not lie inside a command, so there is nothing to modify.
40177	modify the command
40178	A command cannot be added inside a DISPLAY command.
40179	A new command cannot be put around this selection.
40180	The selection holds no command. Generate it all the same?
40181	No source object can be shown for the place at the cursor.
40184	Some commands of this template are not paired and are left out of the command tree
40185	The home folder (VORM_HOME) or the user-data folder (USER_DATA) is not set. Please run the set-up program again.
40188	The settings file %1 is missing. Please run the set-up program again.
40189	The start of the region that ends at the cursor cannot be found.
40190	Every command of the template is paired.
40191	The OPEN command at position %1 cannot be read.
40192	The OPEN command last used for the domain %1 cannot be read.
40193	The command at the cursor is a LINK command; use Edit Link to change it.
40194	The word processor refused a command of the add-in. Some results in this document may be incomplete.
40196	The domain library returned the argument %1, which class %2 does not take.
40198	%1 in line %2.
40199	A MASTER section of a template holds LINK regions; a report cannot be generated from it.
40201	Only a LINK can be pointed to another object.
40202	The two sides of a comparison are of different types.
40203	The REPEAT command that the OMIT or OTHERWISE is for cannot be read.
40204	The command at the cursor is not one that can be changed.
40205	The DISPLAY command cannot be read.
40206	The LIMIT command cannot be read.
40207	The LINK names an object that was not found.
40208	The OPEN command of this LINK cannot be read.
40209	The bound object is not of the class the command names.
40210	The REPEAT command cannot be read.
40211	The attribute %1 is already defined.
40212	The relation %1 cannot be evaluated: its attribute is not defined.
40213	An object of class %1 cannot stand for an object of class %2.
40215	A domain named %1 is registered already.
40216	An OMIT or OTHERWISE command is written by the add-in and cannot be changed in this dialog.
40218	No open document has this identifier.
40219	No open document has the identifier %1.
40220	No document identifier was given.
40221	No document name was given.
40222	The command whose object this DISPLAY shows was not found before it.
40223	No window shows the document.
40224	the LINK holds no object.
40227	%1 is not a command reference.
40231	The query could not be removed
40234	The document could not be saved:
40235	Commands cannot be found while the print preview is shown.
40236	The document window could not be activated
40238	A LIMIT has no source object of its own to show.
40239	An argument does not match the class's argument list.
40240	The class %1 is not defined in the domain %2.
40243	The OPEN command has no element in the document.
40245	A comparison names something that cannot be found from its source.
40246	The object text "%1" is not of the form domain:class:arguments.
40247	of the source %1 in scope.
40249	The domain library %1 was not found in %2: no file named %3 (in any case of its letters) is there. Run vormsetup to link the installation's domain libraries into that folder.
40250	The domain library %1 in %2 could not be loaded.
40252	The commands of the document could not be read.
40253	no window shows the document
40255	The message document has not been opened: nothing was written to it.
40256	The document is not registered.
40257	The document is read-only.
40259	The document could not be refreshed: no document is open.
40260	The domain description file %1 could not be read: %2
40262	An argument section appears twice in one class.
40263	The command element is empty.
40264	The command has no end mark.
40265	The command has no start mark.
40266	The lists of old and new path prefixes are not of the same length.
40268	The document cannot be changed: it is not open.
40271	The command has no relation path.
40272	No command shell is set.
40274	The command %1 failed (exit status %2).
40275	Waiting for the command %1 failed.
40276	%1 was not copied: %2 already exists.
40277	%1 does not exist, so it was not copied to %2.
40278	The command %1 could not be started.
40279	The output file %1 of a command could not be opened.
40280	The output file %1 of a command could not be read.
40281	The command %1 failed.
40282	The domain extension file %1 could not be read:\n%2
40283	The element lies in a region that its LIMIT leaves out.
40284	No source is in scope here: add an OPEN command before the cursor first.
40285	The DISPLAY command has no element in the document.
40288	The command is not an OPEN command.
40289	The command is not a DISPLAY command.
40290	The command is not a REPEAT, LIMIT, LINK or MASTER command.
40291	The stored class %1 is not the class 
40293	No file name was given.
40294	The marked text is not a DISPLAY command.
40295	The marked text is not a REPEAT, LIMIT, LINK or MASTER command.
40297	The picture format is missing or not known.
40299	The prefix file %1 cannot be used: %2
40301	The DISPLAY command names no attribute.
40302	The class %1 has no attribute named 
40303	The chosen class is not in its domain.
40304	An argument of the command is not one of its class; the domain may no longer have it.
40305	The class of the list entry cannot be found in its domain.
40306	The domain of the list entry cannot be found.
40307	A sort key does not lead to an attribute of the repeated class.
40310	The domain of the chosen class is not loaded.
40311	An attribute of the condition cannot be found.
40312	An OPEN command cannot be placed here.
40313	The DISPLAY command has no text.
40314	The attribute path of the DISPLAY command is not in the schema; the domain may no longer have it.
40315	The objects have no class yet, so Self cannot be tested.
40316	The picture height must be a number greater than 0.
40317	The document process cannot start at a REPEAT or OPEN command; select its region instead.
40318	The OPEN command could not be read.
40319	No object was given.
40320	A comparison of the condition is not valid:
40321	The chosen attribute is not in the schema; the domain may no longer have it.
40322	Choose the class of the objects.
40323	Only a selection can be put inside a new command.
40325	The chosen relations do not lead to a class.
40326	The element lies inside a REPEAT region; choose it in a generated section instead.
40327	The classes of %1 cannot be listed.
40328	Choose the source the objects are reached from.
40329	The command cannot be shown as it is stored (class %1; class chosen: %2).
40330	The picture width must be a number greater than 0.
40331	The keyword %1 is already an attribute of the class.
40332	A class of the domain %1 cannot be tested against a class of the domain %2.
40333	the command holds a query of another kind.
40334	Keyword attributes can be defined only on attributes of type String.
40335	A MASTER section ended that was not begun.
40336	A LINK region stands outside a MASTER section.
40337	The command text is longer than 32766 characters; it was not written.
40338	The matching command mark was not found.
40339	Another MASTER begins before this MASTER section ends.
40340	A REPEAT has no source object of its own to show; select one of its LINK sections.
40342	This ENDDISP has no DISPLAY.
40343	This DISPLAY has no ENDDISP.
40344	This LIMIT has no ENDLIM.
40345	A REPEAT stands directly inside a LINK region, or the LINK region has no end.
40346	This MASTER section does not end after its REPEAT.
40347	This region has no end.
40348	This ENDLIM has no LIMIT.
40349	This ENDLINK has no LINK.
40350	The format does not fit the attribute's type; choose the attribute again.
40351	Generating within the document would have changed table %1 outside the sections (it begins "%2"): its rows, cells or text are not as they were.
40352	An N step must be the last step of the relation path.
40354	No command element was given.
40355	The domain library of %1 has no Query function.
40356	The domain library returned no object for %1 of domain %2.
40357	The domain library returned no picture for %1 of domain %2.
40358	The command needs a name.
40359	An OMIT command needs a REPEAT command inside the selection.
40360	no document was given.
40362	The document is not open.
40363	The chosen class cannot be reached along the chosen relations.
40364	There is no command mark at the cursor.
40365	No command was found at the cursor.
40366	There is no further comment.
40367	This works at the cursor only; a selection is not allowed.
40368	The command mark is neither a start nor an end mark.
40369	An OTHERWISE command needs a REPEAT command before the selection.
40370	The text of the REPEAT command cannot be read from the document.
40372	This MASTER is not followed by a REPEAT.
40373	Enter a name for the repeated objects.
40374	Please select the text first.
40375	No element to process was found at the cursor
40376	No OPEN, REPEAT or LIMIT command before the cursor names objects to start from.
40377	A command name cannot contain a blank.
40378	The name of the repeated objects must not contain a blank.
40379	The LIMIT name must not contain a blank.
40380	Enter a name for the LIMIT command.
40383	the word processor did not open it as one of its documents.
40384	The REPEAT, LIMIT, LINK or MASTER command has no element in the document.
40385	The marked text is not an OPEN command.
40386	The OPEN command could not open its object.
40387	The neighbour of the OPEN command is not a command element.
40388	The neighbour of the DISPLAY command is not a command element.
40389	A legacy domain cannot deliver a value of this attribute's type.
40390	The cursor is not inside a command.
40392	The element is not a command element of the document.
40393	There is no command of this kind at the cursor.
40394	%1 was not found.
40398	The class %1 is not a file-system class.
40399	The domain %1 is not a File System or Unix domain.
40400	The name %1 is not in the form DOMAINNAME.CLASSNAME.
40402	An argument of the object is empty.
40404	The object has no arguments to display.
40405	The object has no arguments.
40406	A persistent id must be of type string or filename.
40407	The object is undefined.
40408	The REPEAT has no LINK object
40411	This REPEAT has no MASTER before it and cannot be changed.
40412	A REPEAT command cannot span table rows.
40413	The command at the cursor is not a LINK.
40414	No REPEAT follows this LINK in its region.
40415	A REPEAT must stand directly inside a MASTER section.
40417	The first argument of the object is not a file name of the %1 domain.
40418	The document could not be saved.
40419	The object text fits neither constructor of its class.
40420	The selection starts at the end mark of a command.
40421	No document is active.
40422	Select a region of the document, or nothing for the whole document.
40423	This operation is not supported.
40424	The picture width or height is missing.
40425	The picture size unit is missing.
40426	The picture file name is missing.
40428	The source %1 is not in scope at the cursor.
40429	A line of the prefix file is empty or does not begin with "/": 
40430	The command completed.
40431	Syntax error in %1 at line %2.
40432	A REPEAT command can span a table of at most two rows.
40433	%1 does not have exactly one object related by %2.
40435	No temporary file could be made for the output of %1.
40439	The LIMIT could not be evaluated.
40440	The OPEN command could not be evaluated
40441	The REPEAT could not be evaluated:
40443	The file %1 could not be opened.
40444	No further domain library can be bound: %1 would be one more than 32.
40445	The LIMIT has no end:
40446	%1 is a relation of a base class, not of this class itself: name it through the base class, as %2.
40447	It is not known whether the DISPLAY command shows a text or a picture.
40448	The path leads to no object of the expected class.
40449	The operator is not valid here.
40450	The tested value is undefined.
40451	This element has no source object to show.
40453	The object cannot be made this way.
40454	The element holds no command text.
40455	The element is of an unknown class.
40457	This DISPLAY is followed by the end of another DISPLAY.
40458	This command cannot stand here.
40459	The MASTER section was not generated.
40460	The value %1 does not end with %2.
40461	The object has no arguments to write.
40462	Vorm is working
40463	The command builder works on templates of the system only; this document is not one, or it is a generated report.
40464	The list is not valid.
40465	The element could not be changed.
40466	The request is not valid.
40467	The domain entry is not valid.
40468	The command context is not valid.
40469	The line could not be read.
40470	The set is not valid.
40471	The text does not have the expected form.
40472	The table is not valid.
40473	The key is not valid.
40474	The field is not valid.
40475	The row is not valid.
40476	The command could not be evaluated.
40477	The item could not be read.
40478	This is not available in print preview.
40479	The word processor reported an error.
40480	The operation failed.
40481	The data service reported an error.
40482	The value is out of range.
40483	The source could not be found.
40484	The domain could not be created.
40485	The document could not be opened.
40486	The data could not be written.
40487	The class is not valid.
40488	The repeated command is not valid.
40489	A program, help topic or file is not available.
40490	The folder could not be used.
40491	The key attribute is not valid.
40492	The value could not be converted.
40493	The context could not be established.
40494	The template could not be read.
40495	The master section is not valid.
40496	Please select an attribute.
40497	No document is active.
40498	The item was not found.
40499	The attribute is not valid.
40500	A selection is not allowed here.
40501	The command editor reported an error.
40502	The cursor must stand in a command.
40503	The region is not available.
40504	The object is not valid.
40505	The value could not be bound.
40506	The element is empty.
40507	Nothing was found.
40508	The command could not be built.
40509	This has not been implemented.
40510	The data could not be read.
40511	The object does not belong to the class.
40512	The command is not valid.
40513	The file is in a form that cannot be read.
40514	The input is not valid.
40515	The file could not be opened.
40516	The repeated section is not valid.
40517	The operation was cancelled.
40518	No error.
40519	The limit is not valid.
40520	The document could not be generated.
40521	The relation is not valid.
40522	The class is not known in the domain.
40523	A command or a file operation failed.
40524	An error occurred.
40525	The value is not valid.
40527	The template has never been saved. Save it now, before its command tree is written?
40528	A MASTER command of the page is not followed by its REPEAT command.
40529	The web page could not be read
40530	The comment could not be turned into a command of the page.
40531	The XML document object (MSXML.DOMDocument) could not be created.
40532	Errors in the generation of 
40533	Generating the web page
40534	The web-page generator (Lindel.Lindelerate) could not be created. It may not be installed.
40535	Generation ends.
40536	The program could not be started: 
40537	The file's status could not be read.
40538	No templates are offered for %1: %2
40539	The first row takes a value typed in, not a reference to another command.
40540	With the first row filled in, the next row takes a value typed in, not a reference.
40624	The remote report could not be prepared.
40625	The DISPLAY command %1 does not stand in a comment reference of the page.
40640	%1 is open in the word processor with unsaved changes, and the new report would replace it. Discard those changes and go on?
40641	The report was not generated: %1 is open with unsaved changes.
40700	A date or time field of the page could not be written.
52000	Changes of updating 
52001	Messages of updating 
52002	Value
52003	Source entered
52004	Source left
52005	The link to an error could not be made.
52006	Message
52007	Loading the domains' schemas...
52008	Upgrading the document
54000	Delete OPEN Command
54001	Delete DISPLAY Command
54002	Delete REPEAT Command
54003	Delete LIMIT Command
54005	DISPLAY Command
54006	REPEAT Command
54008	Edit LINK Command
54010	Adjusting links
54011	Adjust LINK Commands
54601	Choose a file or folder
54602	Choose a folder
54603	Enter a value for every argument: the report cannot be generated without them.
54604	Enter a value for every argument of the OPEN command.
54605	OPEN %1 (%2)
54606	Run the document process on the selection instead of generating
54607	Write the generation log into a new document
54608	Keep the template's commands in the generated document
54609	Ask before replacing an earlier generated document
54610	Sort by
54611	Numeric
54612	Text
54613	Reverse
54614	Ignore case
54615	Attribute
54616	Operator
54617	Value
54618	Argument
54619	Kind
54620	Value
54621	Literal
54622	Reference
54623	Add a Command
54624	About Vorm
54625	Vorm generates Word documents from templates and the data of your tools.
54626	Prompt
54627	Values for %2 %1
54628	Type the value of each comparison.
54629	Every comparison needs a value.
54630	Vorm Web Page Generator
54632	The value of this comparison is asked for when the document is generated. Clear its prompt mark to give a value.
54633	An IS comparison cannot be asked for when the document is generated.
54634	Build 
54635	File
54636	Version
54640	Options
54641	Folders
54643	General
54644	A folder name must not contain any of these characters: 
54645	A file name must not contain any of these characters: 
54646	The options could not be written to %1.
54661	Settings
54662	OptimizeReportGeneration
54663	RptSuffix
54664	GenSuffix
54665	SaveGraphics
54666	GeneratedRptDir
54668	UserTemplatePath
54669	MaxNumRepeatBlocks
54670	Browse
54671	File
54672	Folder
54800	OPEN %1 on %2
54801	DISPLAY %1%2
54802	REPEAT %1 over %2
54803	%1 (chained)
54804	 along %1
54805	 where %1
54806	 sorted by %1
54807	LIMIT %1 to %2
54808	LIMIT %1
54809	OMIT after %1
54810	OTHERWISE after %1
54811	 where %1
55000	Choose the template for the report.
55001	Click in the Hidden column to hide or show a template.
55002	Hide Templates...
55003	Done
55004	Template
55005	Hidden
55006	Report Templates for %1
55007	Click OK to generate the report from your copy of the template.
55008	This wizard takes you from a sample template to a generated document in four steps.
55100	Command Builder
55101	Classes that can be opened
55102	Schema of %1
55103	Command tree of %1
55104	Choose a Class
55106	The relation %1 reaches objects of these classes. Which one should the REPEAT go over?
55200	MASTER and REPEAT regions that do not enclose each other:
55201	ends right after a REPEAT end that has no start
55202	holds a REPEAT that has no end
55203	is not followed by a REPEAT
55204	is followed by a MASTER end that has no start
55205	stands in a MASTER that has no end
55206	does not stand in a MASTER
55207	End marks without a start:
55208	%1 without an end ( %2 )
55209	The command editors of the command builder are not available.
55210	No single-valued relation is named %1 on the path.
55300	The data-services core reported an error 
55301	The data-services core KDVICore.Session could not be created. It may not be installed or registered.
55302	An unexpected error occurred in the data-services domain 
55303	The log-in was cancelled.
55304	while reading the arguments of an artifact. 
55306	while finding a related artifact. 
55308	while showing an artifact in its tool. 
55309	The tool did not show the artifact.
55316	while loading the data-services domains. 
55328	No artifact was found for the locator 
55329	is missing in the picture the data-services core rendered.
55340	The setting USER_DATA is empty: there is no folder for the pictures of remote objects.
55341	The rendered picture file %1 lies outside the folder the add-in chose for it.
55342	The stored log-in was refused, and so was the one typed.
55343	The picture folder %1 could not be made.
55400	The data service reported an error 
55401	The remote data bridge is not available: it is not installed or does not start.
55402	An unexpected error occurred 
55403	while opening an object of the remote data bridge. 
55404	while reading the arguments of a bridge object. 
55405	while reading a value of the remote data bridge. 
55406	while reading a related object of the remote data bridge. 
55407	while reading the related objects of the remote data bridge. 
55408	while showing an object of the remote data bridge in its tool. 
55409	The tool did not show the object.
55410	while finding the root object of a bridge domain. 
55411	while refreshing the bridge domain. 
55412	while cleaning the bridge domain. 
55413	while reading a picture of the remote data bridge. 
55415	while resolving a locator of the remote data bridge. 
55416	while loading the domains of the remote data bridge. 
55418	while making the class of a bridge type 
55420	while making the attribute 
55421	while making the relation 
55422	while reading the locator arguments of the class 
55424	while collecting the members of the class 
55425	while walking the types of the bridge domain 
55427	while loading the classes of the bridge domain 
55428	No object of the remote data bridge answers to 
55429	is missing from the bridge's answer.
55430	while reading the identifier of a bridge object. 
55431	while building a condition filter. 
55432	while connecting to the remote data bridge. 
55433	The template holds placeholder commands. Complete them before generating.
55434	The template holds placeholder commands. Complete them before visiting a source.
55435	The template uses the WOA domain, from which no web page can be generated.
55436	The bridge wrote the picture outside the picture folder: 
55437	The bridge's picture answer has no units per inch.
56000	OPEN
56001	DISPLAY
56002	REPEAT
56003	LIMIT
56004	MASTER
56005	Command
56006	Yes
56007	No
56008	.
56020	The word processor reported an unexpected error; the command was not completed.
56021	VormReport
56022	Batch
56023	Yes
57000	VORM_HOME
57001	VORM_RESOURCE
57002	USER_DATA
57003	SOFTWARE\\HALVERN SOFTWARE\\VORMWORD
57004	Settings
57005	Daskin_COM.Session
57100	vorm.ini
57103	vorm.rsc
57104	vorm.log
57105	help
57106	vormhelp.ini
57107	Topics
57600	The suite's About box could not be shown.
57648	Upgrading rewrites the commands of this document in the current form. Upgrade it now?
57649	The value type is not supported.
57650	The data could not be exchanged.
58001	There is no help for the topic %1.
58002	The help file %1 cannot be found.
58122	Login
58129	The user name or password was not accepted.
58131	The data-services domain %1 could not be loaded, refreshed or cleaned. 
58133	The schema of the data-services domain %1 could not be built. 
58134	The attribute %2 of domain %1 could not be read.
58135	The objects related by %1 to %2 could not be read.
58136	The identifier of artifact %2 of domain %1 could not be read.
58137	The data-services domain %1 could not be cleaned. 
58138	The picture the data-services core rendered cannot be read: 
58143	A template's commands are its comments: their marks, such as [REPEAT2] and [ENDREP3], show where each command starts and ends.
58144	VormWord
60000	Contents
60001	REPEAT Command
60002	LIMIT Command
60003	DISPLAY Command
60004	OPEN Command
60005	OPEN Command
60006	Generating Reports
60007	LINK Command
60008	LINK Command
60009	Commands
60010	Commands
60011	MASTER Command
60012	Command Builder
60013	OPEN Command
60014	DISPLAY Command
60015	REPEAT Command
60016	LIMIT Command
60017	LIMIT Command
60018	Prompted Values
60019	Options
60020	Report Templates
60021	Getting Started
60022	Writing Templates
60023	Commands
60024	OPEN Command
60025	DISPLAY Command
60026	REPEAT Command
60027	LIMIT Command
60028	MASTER Command
60029	LINK Command
60030	Domains
60032	Generating Reports
60033	Web Pages
60034	Settings
60036	 Copyright Halvern Software.
60037	Remote Reports
61001	Generating was cancelled at %1: this report holds only what was written before.
61002	the start, before the template's commands were read
61003	the command %1
61004	the command %1, in the block of the record %2
61005	the end, after the template's commands were written
61006	Generating failed: %1 This report holds only what was written before.
61007	The report %1 could not be saved: %2
61008	The template %1 could not be saved: %2
61009	The previous copy %1 could not be saved: %2
61010	the word processor gave no reason.
61100	This condition mixes AND and OR, or uses NOT, IN or parentheses, so it cannot be shown as rows of comparisons.
61101	Only a text attribute can be compared with a value asked for when the document is generated.
61103	The condition, sort keys and recursion of this REPEAT are folded away and will be dropped. Drop them?
61200	The DISPLAY command could not be read.
61202	This build does not have %1 yet.
61204	Nothing at the cursor stands for a source object: put the cursor on an OPEN or a DISPLAY, or in a block that Generate Batch wrote.
61400	The DISPLAY command has no text.
62005	Errors occurred while the web page was generated. Open the list of errors? (No opens the page.)
62006	This build cannot %1 yet.
62007	The web page %1 could not be saved: %2
62008	The OPEN command %1 leaves arguments empty, and nobody can be asked for them in an unattended generation.
62009	The page opens more than 32 external domains: the schema of %1 and of the domains after it is not loaded.
62010	The condition of %1 asks for values, and nobody can be asked for them in an unattended generation; it keeps its prompt marks.
62011	Errors occurred while the web page was generated. Open the list of errors? (No opens what was written, %1.)
62012	Errors occurred while the web page was generated, and no page was made. Open the list of errors?
62020	The document holds blocks generated within it, between LINK marks, and no web page can be made from them: generate the web page from the template.
62021	Nothing was generated.
62022	Errors were marked where they occurred (%1); the first: %2
62023	The web-page generator did not start; it said why, and its log lindel.log holds the details.
62024	Nothing was generated: %1
62025	No report template was chosen.
62026	The command %1 stands in %2, where commands are not generated: nothing was written. Move the command into the text of the document.
62027	a text box
62028	a footnote
62029	an endnote
62030	a header
62031	a footer
62032	a drawing or another object of the text
62033	The REPEAT reaches across the cells of a table, but its MASTER has no description of the table (TABLEINFO), which a section of table rows needs (%1). Select the table row and add the REPEAT again with Add Command, or keep the REPEAT within one cell.
62034	The template opens more than 32 external domains: the schema of %1 and of the domains after it is not loaded.
62101	The formatted text of a DISPLAY command could not be read
62700	OptimizeMasterTableGeneration is set, but ParaReplacementChar is empty: the rows of table sections are pasted as table rows.
62701	The table of %1 stays a table and its rows are pasted as table rows: %2
62702	The text of a table section's rows could not be turned back into a table.
62703	its rows have different numbers of cells.
62704	its text holds the field separator (FieldSeparatorChar).
62705	its text holds the paragraph replacement (ParaReplacementChar).
62706	the word processor did not turn it into text.
62707	the REPEAT does not begin and end in the rows of one table.
62708	the MASTER's marks stand inside the table.
62709	the section lies inside the block of a table section whose table is written as text.
62710	a cell of the table holds a table.
62711	%1 lies in the rows of another table section: the report is written as OptimizeReportGeneration FALSE writes it.
62800	The document was not generated: %1 is open and has the name of this document, in another folder. Close it and generate again.
62810	No report was made: %1
62811	No report was made: %2 The earlier report %1 was kept as it was.
62812	Generating was cancelled at %2: %1 was left as it was.
62813	The document was not generated: %2 %1 was left as it was.
62814	Generating was cancelled at %2: the earlier report %1 was kept as it was, and what was written before is in %3.
62815	Generating was cancelled at %2: no report was made, and what was written before is in %1.
62816	Generating was cancelled at %1: nothing was generated.
62817	The run stopped before it wrote any of it.
62818	The OPEN command could not be evaluated: no domain named %1 is registered.
62819	The OPEN command could not be evaluated: %1
62820	No report was made: %2 The earlier report %1 was kept as it was, and what was written before is in %3.
62821	No report was made: %1 What was written before is in %2.
62822	No web page was made: %2 The earlier page %1 was kept as it was, and what was written is in %3.
62823	No web page was made: %1 What was written is in %2.
62824	Generating the web page was cancelled: the earlier page %1 was kept as it was, and what was written is in %2.
62825	Generating the web page was cancelled: what was written is in %1.
62826	No web page was made: %1
62827	The errors are listed in %1.
62828	A run that ended before it finished (process %1) left the copy of %2 as it was before that run: it is now %3.
62829	%1 could not be put in place: %2. The document as it was before the run is in %3.
62900	The picture %1 could not be kept in %2, the folder of the report's pictures: %3
62901	%1 could not be copied to %2: %3
62930	a comparison whose operator is none of ==, !=, <, <=, >, >=, =~ and !~
62931	the two values it compares are not of one type
62932	an AND or an OR that is not complete
62933	an IS test that is not complete
62934	an IN list that is not complete
62935	a parenthesis that is not closed
62936	a NOT without its condition
62937	a condition of a kind it does not know
62938	The class %1 has no relation %2.
62939	No domain named %1 is registered.
62940	the class it reads has no attribute named %1
62941	%2 is a list relation of the class %1, leading to many objects, where one object is needed: go through its objects with a REPEAT.
62950	VORM_HOME is not set: the legacy domains of the domains folder are not loaded.
