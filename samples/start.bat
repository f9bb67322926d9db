; Start batch of the engine host: a few console commands at work.
; Lines beginning with ';' are skipped; a backslash at the end of a line
; joins the next one to it.

; Help lists the commands whose names begin with a prefix ("/a": also
; those left out of the short list).
? Value

; A value list stands in for a word through /def.
ValueSet Prefix Run
? /def Prefix

; RunCommands runs the values of a list as command lines.
ValueSet Helps "? P /a" \
               "? SPD"
RunCommands Helps

; RunEx runs a file of this folder; it sees the lists set here.
RunEx lists.bat

; Mistakes are reported, and nothing else happens.
ValueSet
ValueSe Helps
