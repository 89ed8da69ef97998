# The add-in's numbered message texts: one number, a tab and the text per line.
# In the texts, \n stands for a line break, \t for a tab and \\ for a backslash;
# %1, %2, ... are replaced by the inserts of the message.
100	VormWord
101	%1 does not exist or can not be loaded.
40007	(%1)
40167	The domain extensions could not be loaded:\n%1
40168	A domain could not be loaded:\n%1
40170	The folder %1 could not be created.
40185	The home folder (VORM_HOME) or the user-data folder (USER_DATA) is not set. Please run the set-up program again.
40188	The settings file %1 is missing. Please run the set-up program again.
40194	The word processor refused a command of the add-in. Some results in this document may be incomplete.
40272	No command shell is set.
40274	The command %1 failed (exit status %2).
40275	Waiting for the command %1 failed.
40276	%1 was not copied: %2 already exists.
40277	%1 does not exist, so it was not copied to %2.
40278	The command %1 could not be started.
40279	The output file %1 of a command could not be opened.
40280	The output file %1 of a command could not be read.
40281	The command %1 failed.
40297	The picture format is missing or not known.
40424	The picture width or height is missing.
40425	The picture size unit is missing.
40426	The picture file name is missing.
40430	The command completed.
40435	No temporary file could be made for the output of %1.
40464	The list is not valid.
40465	The element could not be changed.
40466	The request is not valid.
40467	The domain entry is not valid.
40468	The command context is not valid.
40469	The line could not be read.
40470	The set is not valid.
40471	The picture description is not valid.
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
40536	The program could not be started: 
40624	The remote report could not be prepared.
54601	Choose a file or folder
54602	Choose a folder
57000	VORM_HOME
57001	VORM_RESOURCE
57002	USER_DATA
57003	SOFTWARE\\HALVERN SOFTWARE\\VORMWORD
57004	Settings
57100	vorm.ini
57103	vorm.rsc
57104	vorm.log
57105	help
57106	vormhelp.ini
57107	Topics
57649	The value type is not supported.
57650	The data could not be exchanged.
58001	There is no help for the topic %1.
58002	The help file %1 cannot be found.
58144	VormWord
