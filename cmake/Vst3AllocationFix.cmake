# JUCE 7.0.5's VST3 wrapper copies a channel mapping (which owns a std::vector) by value on
# every process() call, so each hosted block allocates. The wrapper includes the header with
# angle brackets, so a fixed copy placed first on the include path replaces it for our plug-in.
# The copy is generated from the installed header. JUCE 8 binds the mapping by reference and
# needs no copy; any other form of the line stops the configure step.
#
# Sets BREVANTO_VST3_FORMAT_DIR (the framework's folder with the VST3 SDK and its VST3 headers)
# and BREVANTO_JUCE_OVERRIDE_DIR (empty where nothing is replaced).

get_target_property(_juce_module_path juce::juce_audio_processors INTERFACE_JUCE_MODULE_PATH)
# From JUCE 8.0.11 on the VST3 headers belong to the headless module.
set(_vst3_common_rel "")
foreach(_module IN ITEMS juce_audio_processors juce_audio_processors_headless)
  if(EXISTS "${_juce_module_path}/${_module}/format_types/juce_VST3Common.h")
    set(_vst3_common_rel "${_module}/format_types/juce_VST3Common.h")
    set(BREVANTO_VST3_FORMAT_DIR "${_juce_module_path}/${_module}/format_types")
    break()
  endif()
endforeach()
if(NOT _vst3_common_rel)
  message(FATAL_ERROR "Vst3AllocationFix: no format_types/juce_VST3Common.h in the modules of "
                      "${_juce_module_path}.")
endif()
set(_vst3_common_in "${_juce_module_path}/${_vst3_common_rel}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_vst3_common_in}")

file(READ "${_vst3_common_in}" _vst3_common)
set(_bad_line "            const auto mapping = map[busIndex];")
set(_good_line "            const auto& mapping = map[busIndex];")
string(FIND "${_vst3_common}" "${_bad_line}" _bad_found)
string(FIND "${_vst3_common}" "${_good_line}" _good_found)

if(NOT _bad_found EQUAL -1)
  set(BREVANTO_JUCE_OVERRIDE_DIR "${CMAKE_BINARY_DIR}/juce_override")
  string(REPLACE "${_bad_line}" "${_good_line}" _vst3_common "${_vst3_common}")
  set(_vst3_common_out "${BREVANTO_JUCE_OVERRIDE_DIR}/${_vst3_common_rel}")
  set(_old "")
  if(EXISTS "${_vst3_common_out}")
    file(READ "${_vst3_common_out}" _old)
  endif()
  if(NOT _old STREQUAL _vst3_common)
    file(WRITE "${_vst3_common_out}" "${_vst3_common}")
  endif()
  message(STATUS "Vst3AllocationFix: ${_vst3_common_rel} copied with the mapping bound by reference")
elseif(NOT _good_found EQUAL -1)
  set(BREVANTO_JUCE_OVERRIDE_DIR "")
  message(STATUS "Vst3AllocationFix: the framework binds the mapping by reference; nothing replaced")
else()
  message(FATAL_ERROR
    "Vst3AllocationFix: neither '${_bad_line}' nor its by-reference form is in ${_vst3_common_in}. "
    "The framework has changed: check whether the per-block allocation is still there "
    "and update or drop cmake/Vst3AllocationFix.cmake.")
endif()
