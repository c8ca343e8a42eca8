# cmake -DFILE=PATH -DLIMIT=BYTES -P check_size.cmake: fails when the file is
# larger. The applier travels inside every package.
file(SIZE "${FILE}" size)
message(STATUS "${FILE}: ${size} bytes (at most ${LIMIT})")
if(size GREATER LIMIT)
  message(FATAL_ERROR "${FILE} is ${size} bytes, more than ${LIMIT}")
endif()
