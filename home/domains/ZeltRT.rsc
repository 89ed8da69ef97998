# The messages of the real-time model domain library ZeltRT: one number, a
# tab and the text per line. In the texts, \n stands for a line break, \t
# for a tab and \\ for a backslash; %1, %2, %3 are replaced by the inserts.
6022	The domain description file %1 cannot be written.
6023	The domain description file %1 cannot be read.
6100	%1: the element has no object in the modelling tool.
6101	%1: the model of the element cannot be found.
6103	%1: no element class stands for a related element of the modelling tool.
6104	%1: an element of the list has no key.
6106	%1: the modelling tool failed to answer.
6107	Elements of class %1 cannot be built by #Construct2#.
6109	The picture cannot be read from the modelling tool.
6110	The modelling tool gave no picture.
6111	The picture has no size.
6112	There is no memory for the picture.
6113	The picture cannot be converted.
6114	The picture file cannot be written.
6115	There is no memory for the picture file's header.
6117	The picture converter cannot be started.
6118	The picture converter has no picture.
6119	Pictures of kind %1 cannot be written.
6120	The picture of kind %1 cannot be written.
6121	The picture converter needs the word processor, which is not running.
6122	The picture unit %1 is not one of 0 to 5.
6435	The imaging control is not installed.
6501	No model element is found at %1.
6502	No capsule named %1 is found in %2.
6503	No element of class %1 is found at %2.
6504	No diagram named %1 is found at %2.
6505	No package named %1 is found.
6506	No diagram named %1 is found in the package %2.
6507	The model has no deployment package.
6508	%1: the modelling tool's data leads back to an element already on the way.
6515	The model file %1 does not exist.
6516	The modelling tool cannot be reached.
6517	No protocol named %1 is found in %2.
6518	No use case named %1 is found in %2.
6519	The modelling tool is not running.
6520	The modelling tool has no model open.
6521	No sequence diagram named %2 is found in %1.
6522	No collaboration diagram named %2 is found in %1.
6523	No collaboration named %1 is found in the model (package %2).
6524	%1: the state machine has no state diagram; a state machine is known by its state diagram, so give it one in the modelling tool.
6525	%1: the class %2 leads back through its %3, which is already on the way: the class hierarchy has a cycle there.
6526	The modelling tool cannot open the model: %1.
6527	%1: the state is nested in more than %2 enclosing states, deeper than its full name is written for.
