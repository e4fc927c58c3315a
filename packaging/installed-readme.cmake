# The README as /usr/share/doc/kesto/ holds it: beside the guide and the
# copyright, without the source tree's docs/ folder, so its links name what
# is installed there or need no link.
#   cmake -DIN=README.md -DOUT=<file> -P installed-readme.cmake
file(READ ${IN} text)
string(REPLACE "![The search window](docs/screenshot.png)\n\n" "" text "${text}")
string(REPLACE "[docs/guide.ru.md](docs/guide.ru.md)" "[guide.ru.md](guide.ru.md), beside this file" text "${text}")
string(REPLACE "[docs/architecture.md](docs/architecture.md)" "docs/architecture.md in the source tree" text "${text}")
string(REPLACE "[docs/performance.md](docs/performance.md)" "docs/performance.md in the source tree" text "${text}")
string(REPLACE "[LICENSE](LICENSE)" "[copyright](copyright)" text "${text}")
file(WRITE ${OUT} "${text}")
