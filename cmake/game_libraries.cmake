# The game's own folders as libraries, one each: zv_<folder> holds the
# folder's *.cpp and links the libraries of the folders it stands on. The
# folders and what each stands on come from the one list of them, the [game]
# part of tests/layers/layers.txt, which the include test checks too. The
# desktop build (CMakeLists.txt) and the web build (backends/web) both
# include this file.

# zv_read_game_folders(ROOT): sets ZV_GAME_FOLDERS (in the list's order) and,
# for each folder F, ZV_STANDS_ON_<F>.
macro(zv_read_game_folders root)
  file(STRINGS "${root}/tests/layers/layers.txt" zv_layer_lines)
  set(ZV_GAME_FOLDERS "")
  set(zv_part "")
  foreach(zv_line IN LISTS zv_layer_lines)
    string(REGEX REPLACE "#.*" "" zv_line "${zv_line}")
    string(STRIP "${zv_line}" zv_line)
    if(zv_line MATCHES "^\\[(.*)\\]$")
      set(zv_part "${CMAKE_MATCH_1}")
    elseif(zv_part STREQUAL "game" AND NOT zv_line STREQUAL "")
      separate_arguments(zv_words UNIX_COMMAND "${zv_line}")
      list(POP_FRONT zv_words zv_folder)
      list(APPEND ZV_GAME_FOLDERS ${zv_folder})
      set(ZV_STANDS_ON_${zv_folder} ${zv_words})
    endif()
  endforeach()
endmacro()

# zv_add_game_libraries(ROOT): the libraries, a folder without sources (the
# wire formats' headers) as an interface library.
function(zv_add_game_libraries root)
  foreach(folder IN LISTS ZV_GAME_FOLDERS)
    file(GLOB sources CONFIGURE_DEPENDS "${root}/${folder}/*.cpp")
    set(below "")
    foreach(b IN LISTS ZV_STANDS_ON_${folder})
      list(APPEND below zv_${b})
    endforeach()
    if(sources)
      add_library(zv_${folder} STATIC ${sources})
      target_include_directories(zv_${folder} PUBLIC ${root})
      target_link_libraries(zv_${folder} PUBLIC ${below})
    else()
      add_library(zv_${folder} INTERFACE)
      target_include_directories(zv_${folder} INTERFACE ${root})
      target_link_libraries(zv_${folder} INTERFACE ${below})
    endif()
  endforeach()
endfunction()

# zv_check_game_links(): for each library a program of all its code and
# nothing more than the libraries it stands on, built with the rest; code
# that calls into a folder its own does not stand on fails to link there.
function(zv_check_game_links)
  set(main "${CMAKE_BINARY_DIR}/link_check/main.cpp")
  file(CONFIGURE OUTPUT "${main}" CONTENT "int main() { return 0; }\n")
  foreach(folder IN LISTS ZV_GAME_FOLDERS)
    get_target_property(type zv_${folder} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    add_executable(zv_link_check_${folder} "${main}")
    target_link_libraries(zv_link_check_${folder} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,zv_${folder}>")
    set_target_properties(zv_link_check_${folder} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/link_check")
  endforeach()
endfunction()
