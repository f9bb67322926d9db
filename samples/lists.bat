; Value lists made, counted and stepped. CommonCommand prints each common
; command as it runs it; a command beginning with "; " does nothing, so
; the common commands here only show the values.
CommonCommand clear

ValueMake Note -text "; made on " -date -text " at " -time
CommonCommand add /def Note

ValueSet Count
ValueAddFor Count 0 10 5
ValueMake Note -text "; Count from 0 to 10 by 5: first " -p Count
CommonCommand add /def Note
ValueNext Count
ValueMake Note -text "; then " -p Count
CommonCommand add /def Note
ValueNext Count
ValueSet More "; and more"
ValueSet NoMore "; and no more"
ValueExist Count "CommonCommand add /def More" \
                 "CommonCommand add /def NoMore"

CommonCommand
