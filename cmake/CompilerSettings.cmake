# Flags shared by every target of the tree.

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # The signal chain is specified operation by operation: never fuse a multiply and an add.
  add_compile_options(-ffp-contract=off)
endif()

if(BREVANTO_SANITIZE)
  if(MSVC)
    add_compile_options(/fsanitize=address)
  else()
    set(_sanitize -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${_sanitize})
    add_link_options(${_sanitize})
  endif()
endif()

# Warnings for our own targets (not for the framework's module sources).
function(brevanto_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wno-unused-parameter)
  endif()
endfunction()
