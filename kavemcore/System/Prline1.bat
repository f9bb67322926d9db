; Line printing, before each line: the station's line device takes the pen
; to the start of the line it was given. Device commands go here.
