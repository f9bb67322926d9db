; Line printing, each line once it is set up on the line device: the
; device draws it. Device commands go here.
