# The built-in resource table of the engine module.
#
# Included from CMakeLists.txt, it defines vantle_add_resource_table(target folder): the target
# gets a generated source, resource_table.cpp, holding every file folder/<type>/<file> as a
# resource (platform/kernel32/kernel32_resource_table.h). Run as a script
# (cmake -DFOLDER=... -DOUTPUT=... -P resource_table.cmake) it writes that source.
#
# The folder name is the type: RT_ and a standard type's name (RT_HTML is 23), a number, or a
# type name ("PNG"). The file name without its last extension is the resource name: a number, or
# a name. Names are stored in upper case, as the resource compiler stores them; files directly in
# the folder (its README) are not resources.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  function(vantle_add_resource_table target folder)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${folder}/*/*")
    set(output "${CMAKE_BINARY_DIR}/generated/resource_table.cpp")
    # The list of files, rewritten when it changes, so that a removed file remakes the table.
    set(listing "${CMAKE_BINARY_DIR}/generated/resource_files.txt")
    string(REPLACE ";" "\n" names "${files}")
    set(old_names "")
    if(EXISTS "${listing}")
      file(READ "${listing}" old_names)
    endif()
    if(NOT old_names STREQUAL names)
      file(WRITE "${listing}" "${names}")
    endif()
    add_custom_command(
      OUTPUT "${output}"
      COMMAND "${CMAKE_COMMAND}" "-DFOLDER=${folder}" "-DOUTPUT=${output}"
              -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
      DEPENDS ${files} "${listing}" "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
      COMMENT "Writing the built-in resource table from ${folder}"
      VERBATIM)
    target_sources(${target} PRIVATE "${output}")
  endfunction()
  return()
endif()

cmake_policy(VERSION 3.20)

set(standard_types CURSOR=1 BITMAP=2 ICON=3 MENU=4 DIALOG=5 STRING=6 FONTDIR=7 FONT=8
    ACCELERATOR=9 RCDATA=10 MESSAGETABLE=11 GROUP_CURSOR=12 GROUP_ICON=14 VERSION=16
    DLGINCLUDE=17 PLUGPLAY=19 VXD=20 ANICURSOR=21 ANIICON=22 HTML=23 MANIFEST=24)

# Sets <out>_id and <out>_name: a number (1-65535) or an upper-case name, as C++ initialisers.
function(resource_key text out)
  string(TOUPPER "${text}" upper)
  if(upper MATCHES "^RT_(.+)$")
    set(standard "${CMAKE_MATCH_1}")
    foreach(pair IN LISTS standard_types)
      if(pair MATCHES "^${standard}=([0-9]+)$")
        set(${out}_id ${CMAKE_MATCH_1} PARENT_SCOPE)
        set(${out}_name "nullptr" PARENT_SCOPE)
        return()
      endif()
    endforeach()
    message(FATAL_ERROR "resources: ${text} is not a standard resource type")
  endif()
  if(upper MATCHES "^[0-9]+$")
    if(upper EQUAL 0 OR upper GREATER 65535)
      message(FATAL_ERROR "resources: the number ${text} is outside 1-65535")
    endif()
    math(EXPR number "${upper}")
    set(${out}_id ${number} PARENT_SCOPE)
    set(${out}_name "nullptr" PARENT_SCOPE)
    return()
  endif()
  if(NOT upper MATCHES "^[A-Z0-9_.-]+$")
    message(FATAL_ERROR "resources: the name ${text} has characters other than letters, "
                        "digits, '_', '.' and '-'")
  endif()
  set(${out}_id 0 PARENT_SCOPE)
  set(${out}_name "\"${upper}\"" PARENT_SCOPE)
endfunction()

file(GLOB type_folders LIST_DIRECTORIES true "${FOLDER}/*")
list(SORT type_folders)
set(arrays "")
set(rows "")
set(seen "")
set(count 0)
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line_pattern)
foreach(type_folder IN LISTS type_folders)
  if(NOT IS_DIRECTORY "${type_folder}")
    continue()
  endif()
  get_filename_component(type_text "${type_folder}" NAME)
  resource_key("${type_text}" type)
  file(GLOB entries LIST_DIRECTORIES true "${type_folder}/*")
  list(SORT entries)
  foreach(file IN LISTS entries)
    if(IS_DIRECTORY "${file}")
      message(FATAL_ERROR "resources: ${file} is a folder; resources lie in resources/<type>/")
    endif()
    get_filename_component(name_text "${file}" NAME_WLE)
    resource_key("${name_text}" name)
    set(key "${type_id}:${type_name}/${name_id}:${name_name}")
    if(key IN_LIST seen)
      message(FATAL_ERROR "resources: ${file} repeats the type and name of another file")
    endif()
    list(APPEND seen "${key}")
    file(SIZE "${file}" size)
    file(READ "${file}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "(${line_pattern})" "\\1\n    " bytes "${bytes}")
    file(RELATIVE_PATH shown "${FOLDER}" "${file}")
    string(APPEND arrays "// ${shown}\nalignas(16) const unsigned char resource_${count}[] = {\n"
                         "    ${bytes}0x00};\n\n")
    string(APPEND rows "    {${type_id}, ${type_name}, ${name_id}, ${name_name}, resource_${count}, "
                       "${size}},\n")
    math(EXPR count "${count} + 1")
  endforeach()
endforeach()
if(count EQUAL 0)
  set(rows "    {0, nullptr, 0, nullptr, nullptr, 0},\n")
endif()

file(WRITE "${OUTPUT}"
  "// Written by tools/gen/resource_table.cmake from the files of resources/; do not edit.\n"
  "#include \"platform/kernel32/kernel32_resource_table.h\"\n\n"
  "namespace {\n\n${arrays}} // namespace\n\n"
  "const builtin_resource builtin_resources[] = {\n${rows}};\n"
  "const size_t builtin_resource_count = ${count};\n")
