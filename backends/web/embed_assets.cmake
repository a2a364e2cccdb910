# Writes OUT, a C++ source holding the game's text content (the lists, the
# layouts and the levels) as byte arrays with their paths, for
# backends/web/embedded_assets.h. Run by the web build:
#   cmake -DASSETS=dir -DOUT=file.cpp -P embed_assets.cmake
file(GLOB levels RELATIVE ${ASSETS} ${ASSETS}/levels/*.txt)
list(SORT levels)
set(files sprites.txt sounds.txt fonts.txt screens.txt ${levels})
set(body "// Made by backends/web/embed_assets.cmake from assets/; not edited by hand.\n")
string(APPEND body "#include \"backends/web/embedded_assets.h\"\n\nnamespace zv {\nnamespace {\n")
set(index 0)
set(table "")
foreach(f IN LISTS files)
  file(READ ${ASSETS}/${f} hex HEX)
  file(SIZE ${ASSETS}/${f} size)
  string(REGEX REPLACE "(..)" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND body "const char file${index}[] = {${bytes}0};\n")
  string(APPEND table "    {\"${f}\", {file${index}, ${size}}},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "}  // namespace\n\nconst std::vector<EmbeddedFile>& embedded_files() {\n")
string(APPEND body "  static const std::vector<EmbeddedFile> files = {\n${table}  };\n  return files;\n}\n\n}  // namespace zv\n")
file(WRITE ${OUT}.new "${body}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
