; Start batch of the engine's desktop (make desktop): the sample project
; beside this file, then a line on the terminal.
load Stone.mmd
echo The sample project Stone.mmd is loaded.
