# cmake -DINPUT=file.bmp -DOUTPUT=file.cpp -DID=11500 -P embed_bitmap.cmake
# Writes the bitmap file, headers included, as a C++ byte array named after its id.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
# Sixteen bytes a line keeps the generated source readable and the regex work small.
string(REPEAT "[0-9a-f]" 32 line)
string(REGEX REPLACE "(${line})" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
file(WRITE "${OUTPUT}"
  "// Generated from ${INPUT} by embed_bitmap.cmake.\n"
  "#include <cstddef>\n\n"
  "extern const unsigned char kEmbeddedBitmap${ID}[];\n"
  "extern const std::size_t kEmbeddedBitmap${ID}Size;\n"
  "const unsigned char kEmbeddedBitmap${ID}[] = {\n${hex}\n};\n"
  "const std::size_t kEmbeddedBitmap${ID}Size = ${size};\n")
