# Turns a binary file into a C++ source holding its bytes: std::span<const unsigned char> SYMBOL().
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_len)
math(EXPR size "${hex_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT}; do not edit.\n#include <cstddef>\n#include <span>\nnamespace tarn {\nstatic const unsigned char ${SYMBOL}_bytes[${size}] = {\n${bytes}\n};\nstd::span<const unsigned char> ${SYMBOL}() { return {${SYMBOL}_bytes, ${size}}; }\n}\n")
