# Writes OUT, a C++ source holding the game's text content (the lists, the
# layouts and the levels) as byte arrays with their paths, for
# backends/web/embedded_assets.h. Run by the web build:
#   cmake -DASSETS=dir -DOUT=file.cpp -P embed_assets.cmake
file(GLOB levels RELATIVE ${ASSETS} ${ASSETS}/levels/*.txt)
list(SORT levels)
set(files sprites.txt sounds.txt fonts.txt screens.txt control_names.txt ${levels})
set(body "// Made by backends/web/embed_assets.cmake from assets/; not edited by hand.\n")
string(APPEND body "#include \"backends/web/embedded_assets.h\"\n\nnamespace zv {\nnamespace {\n")
set(index 0)
set(table "")
# The lists' and layouts' comment lines go (their readers skip them); each
# stays an empty line, so a reader's line numbers still hold. Of a level, so
# go the lines the level tool alone reads: its heading (the comments), the
# seed and the parameters it was made from.
set(lists sprites.txt sounds.txt fonts.txt screens.txt control_names.txt)
foreach(f IN LISTS files)
  file(READ ${ASSETS}/${f} text)
  list(FIND lists ${f} is_list)
  if(is_list GREATER -1)
    string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "\\1" text "${text}")
  else()
    string(REGEX REPLACE "(^|\n)(#|seed |params )[^\n]*" "\\1" text "${text}")
  endif()
  file(WRITE ${OUT}.part "${text}")
  file(READ ${OUT}.part hex HEX)
  file(SIZE ${OUT}.part size)
  string(REGEX REPLACE "(..)" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND body "const char file${index}[] = {${bytes}0};\n")
  string(APPEND table "    {\"${f}\", {file${index}, ${size}}},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "}  // namespace\n\nconst std::vector<EmbeddedFile>& embedded_files() {\n")
string(APPEND body "  static const std::vector<EmbeddedFile> files = {\n${table}  };\n  return files;\n}\n\n}  // namespace zv\n")
file(REMOVE ${OUT}.part)
file(WRITE ${OUT}.new "${body}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
