; The engine's start batch, beside the program: run once as the engine
; starts, before the host's own work.

; The standard algorithm list: the newest Algorithm<year>.acf, else
; Algorithms.acf (the data folder first, then beside the program).
LoadStandardAlgorithms

; The cut parameters appraiser of the sample, beside this batch, made
; current.
loadParsAppraiser SampleAppraiser.txt /active

; The laser line system, System\Line.ini (the data folder first, then
; beside the program).
loadLineSystem
