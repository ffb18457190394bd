# brevanto_embed_assets(<target> NAMESPACE <ns> FILES <symbol>=<file> ...)
# Compiles each file into a read-only byte array <symbol> with its length <symbol>Size.
set(_embed_script "${CMAKE_CURRENT_LIST_DIR}/EmbedFile.cmake")

function(brevanto_embed_assets target)
  cmake_parse_arguments(ARG "" "NAMESPACE" "FILES" ${ARGN})
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(header "${out_dir}/${target}.h")
  set(sources)
  set(decls "")
  foreach(entry IN LISTS ARG_FILES)
    string(REGEX MATCH "^([A-Za-z_][A-Za-z0-9_]*)=(.+)$" _ "${entry}")
    set(symbol "${CMAKE_MATCH_1}")
    get_filename_component(file "${CMAKE_MATCH_2}" ABSOLUTE)
    set(cpp "${out_dir}/${symbol}.cpp")
    add_custom_command(
      OUTPUT "${cpp}"
      COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${cpp} -DSYMBOL=${symbol}
              -DNAMESPACE=${ARG_NAMESPACE} -DHEADER=${target}.h -P "${_embed_script}"
      DEPENDS "${file}" "${_embed_script}"
      COMMENT "Embedding ${symbol}"
      VERBATIM)
    list(APPEND sources "${cpp}")
    string(APPEND decls "extern const unsigned char ${symbol}[];\nextern const int ${symbol}Size;\n")
  endforeach()
  file(GENERATE OUTPUT "${header}" CONTENT
    "#pragma once\n// Generated: assets compiled into the module.\nnamespace ${ARG_NAMESPACE}\n{\n${decls}} // namespace ${ARG_NAMESPACE}\n")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${out_dir}")
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
