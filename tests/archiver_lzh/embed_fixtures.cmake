# cmake -DOUTPUT=file.cpp -DBASE=dir -DFILES="a;b" -P embed_fixtures.cmake
# Writes the files' bytes as a table of (name relative to BASE, bytes).
set(body "")
set(entries "")
set(index 0)
foreach(file IN LISTS FILES)
  file(RELATIVE_PATH name ${BASE} ${file})
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
  string(APPEND body "static const unsigned char kFixture${index}[] = {0,\n${bytes}};\n")
  string(APPEND entries "  {\"${name}\", kFixture${index} + 1, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT} "// Generated from the files in fixtures/.\n#include <cstddef>\n\n${body}
struct EmbeddedFixture { const char* name; const unsigned char* bytes; std::size_t size; };
extern const EmbeddedFixture kEmbeddedFixtures[] = {\n${entries}  {nullptr, nullptr, 0}};\n")
