' standard.mcr - an example macro file for Ledgerwise (F3 on the main screen)
'
' Lines that begin with an apostrophe are comments; empty lines are skipped.
' Every other line is a data line, and the data lines go in groups of three:
'   1. the category code (two letters; put in capitals)
'   2. the amount: negative for money out, positive for money in
'   3. the note (up to 40 characters)
' Every entry gets the date that you give when the macro is played.
' The codes must be categories of your year (F8, then F2 adds one).

' the rent
RE
-450.00
rent for the month

' the electricity bill
UT
-62.50
electricity

' the telephone bill
PH
-38.90
telephone and internet
