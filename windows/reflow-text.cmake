# Writes a text with each paragraph on one line, for a page that wraps the text to its own
# width (the installer's licence page), with Windows line ends:
#   cmake -DIN=<text file> -DOUT=<file> -P reflow-text.cmake
# Paragraphs are parted by empty lines. A heading's underline (a line of = or -) and a list
# item (a line that starts with "- " or "* ") stay on lines of their own.
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(ASCII 1 kept)
# The line ends that stay are marked first, so that joining the others leaves them.
string(REGEX REPLACE "([^\n])\n([=-]+)(\n|$)" "\\1${kept}\\2${kept}" text "${text}")
string(REGEX REPLACE "\n([-*] )" "${kept}\\1" text "${text}")
# Each pass joins every other break of a run of lines, the matches not overlapping.
set(before "")
while(NOT before STREQUAL text)
    set(before "${text}")
    string(REGEX REPLACE "([^\n${kept}])[ \t]*\n[ \t]*([^\n${kept}])" "\\1 \\2" text "${text}")
endwhile()
string(REPLACE "${kept}" "\n" text "${text}")
string(REGEX REPLACE "\n+$" "" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}\r\n")
