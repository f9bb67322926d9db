; Line printing, after each line: the pen is lifted. Device commands go
; here.
