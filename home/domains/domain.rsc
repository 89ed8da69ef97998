# The messages that every legacy domain library shares: one number, a tab
# and the text per line. In the texts, \n stands for a line break, \t for a
# tab and \\ for a backslash; %1, %2, %3 are replaced by the inserts.
6000	A part of the element key cannot be read.
6001	The element key has no class name.
6002	This element cannot be shown in the modelling tool.
6003	The element key cannot be built.
6004	The element has no attribute of this name.
6006	Elements of this class cannot be built by #Construct#.
6007	Elements of this class cannot be built by #Connect#.
6008	not supported by this domain.
6011	No element of this class could be found or created
6013	No element is known for this key; construct it again
6015	The new element has no key.
6016	The element class has no registered name.
6017	The request is empty, unknown or lacks arguments.
6019	The picture has no folder to go to: the request names none, or the folder it names cannot be made.
6020	The request failed unexpectedly.
6021	The reply is too long to be delivered.
