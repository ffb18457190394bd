# JUCE 7.0.5's VST3 wrapper copies a channel mapping (which owns a std::vector) by value on
# every process() call, so each hosted block allocates. The wrapper includes the header with
# angle brackets, so a fixed copy placed first on the include path replaces it for our plug-in.
# The copy is generated from the installed header; configuring fails if the line has changed.

set(_vst3_common_rel "juce_audio_processors/format_types/juce_VST3Common.h")
get_target_property(_juce_module_path juce::juce_audio_processors INTERFACE_JUCE_MODULE_PATH)
set(_vst3_common_in "${_juce_module_path}/${_vst3_common_rel}")
set(BREVANTO_JUCE_OVERRIDE_DIR "${CMAKE_BINARY_DIR}/juce_override")

file(READ "${_vst3_common_in}" _vst3_common)
set(_bad_line "            const auto mapping = map[busIndex];")
set(_good_line "            const auto& mapping = map[busIndex];")
string(FIND "${_vst3_common}" "${_bad_line}" _found)
if(_found EQUAL -1)
  message(FATAL_ERROR
    "Vst3AllocationFix: the line '${_bad_line}' is not in ${_vst3_common_in}. "
    "The framework has changed: check whether the per-block allocation is still there "
    "and update or drop cmake/Vst3AllocationFix.cmake.")
endif()
string(REPLACE "${_bad_line}" "${_good_line}" _vst3_common "${_vst3_common}")
set(_vst3_common_out "${BREVANTO_JUCE_OVERRIDE_DIR}/${_vst3_common_rel}")
set(_old "")
if(EXISTS "${_vst3_common_out}")
  file(READ "${_vst3_common_out}" _old)
endif()
if(NOT _old STREQUAL _vst3_common)
  file(WRITE "${_vst3_common_out}" "${_vst3_common}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_vst3_common_in}")
