# Script mode: writes INPUT as a C++ byte array SYMBOL (and SYMBOL##Size) into OUTPUT.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}"
  "// Generated from ${INPUT}\n#include \"${HEADER}\"\n\nnamespace ${NAMESPACE}\n{\n"
  "const unsigned char ${SYMBOL}[] = {\n${bytes}\n};\nconst int ${SYMBOL}Size = ${size};\n}\n")
