# Flags shared by every target of the tree.

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # The signal chain is specified operation by operation: never fuse a multiply and an add.
  add_compile_options(-ffp-contract=off)
endif()

# BREVANTO_SANITIZE selects one sanitizer runtime (AddressSanitizer and ThreadSanitizer cannot
# share a process); BREVANTO_SANITIZER is the resolved choice: address, thread or empty.
string(TOLOWER "${BREVANTO_SANITIZE}" _sanitize_choice)
if(_sanitize_choice MATCHES "^(address|on|yes|true|y|1)$")
  set(BREVANTO_SANITIZER address)
elseif(_sanitize_choice STREQUAL "thread")
  set(BREVANTO_SANITIZER thread)
elseif(_sanitize_choice MATCHES "^(off|no|false|n|0|)$")
  set(BREVANTO_SANITIZER "")
else()
  message(FATAL_ERROR "BREVANTO_SANITIZE is '${BREVANTO_SANITIZE}': use OFF, address (or ON) or thread.")
endif()

if(BREVANTO_SANITIZER STREQUAL "address")
  if(MSVC)
    add_compile_options(/fsanitize=address)
  else()
    set(_sanitize -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${_sanitize})
    add_link_options(${_sanitize})
  endif()
elseif(BREVANTO_SANITIZER STREQUAL "thread")
  if(MSVC)
    message(FATAL_ERROR "BREVANTO_SANITIZE=thread needs GCC or Clang: MSVC has no ThreadSanitizer.")
  endif()
  set(_sanitize -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${_sanitize})
  add_link_options(${_sanitize})
endif()

# Warnings for our own targets (not for the framework's module sources).
function(brevanto_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wno-unused-parameter)
  endif()
endfunction()
