; Line printing, after the last line: the pen goes back to its rest
; position. Device commands go here.
