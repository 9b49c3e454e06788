# Copies a text file for Windows readers: CRLF line ends (the file itself starts with a UTF-8 byte-order mark).
file(READ ${IN} text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
