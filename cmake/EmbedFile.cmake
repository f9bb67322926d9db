# Writes IN as a byte array named SYMBOL (with SYMBOL_size) into OUT.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" len)
math(EXPR size "${len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUT} "#include <cstddef>\nextern const unsigned char ${SYMBOL}[] = {${bytes} 0};\nextern const std::size_t ${SYMBOL}_size = ${size};\n")
