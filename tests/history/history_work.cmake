# Reading a history takes work in proportion to its size: the instructions of one read
# (callgrind counts them, the same on every run; no clock is read) of 10,000 short entries
# and of 130,000 (about 11 MB) stay under PER_BYTE a byte, and the large read's work a byte
# is at most a fifth more than the small one's (a step that grows with the square of the
# entries would make it thirteen times as much). Read a slice at a time (SLICE bytes, as a
# run's frames read it), the large history's slices each take at most PER_BYTE instructions
# a byte of a slice, and none more than twice the even share of the whole read's work: no
# frame pays for much more than its slice.
# -DPROGRAM=history_work -DVALGRIND=valgrind -DOUT=folder -DPER_BYTE=n -DSLICE=bytes
function(count_work entries result_ir result_bytes)
    set(out ${OUT}/callgrind.${entries})
    execute_process(
        COMMAND ${VALGRIND} --tool=callgrind --callgrind-out-file=${out}
                --toggle-collect=read_history ${PROGRAM} ${entries}
        OUTPUT_VARIABLE printed ERROR_VARIABLE valgrind_said RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${PROGRAM} ${entries} failed: ${valgrind_said}")
    endif()
    math(EXPR folded "${entries} - 1000")
    if(NOT printed MATCHES "bytes ([0-9]+) whole 1000 folded ${folded}")
        message(FATAL_ERROR "the read of ${entries} entries kept something else: ${printed}")
    endif()
    set(bytes ${CMAKE_MATCH_1})
    file(STRINGS ${out} summary REGEX "^(summary|totals):")
    list(GET summary 0 summary)
    string(REGEX MATCH "[0-9]+" ir "${summary}")
    math(EXPR per_byte "${ir} / ${bytes}")
    message(STATUS "${entries} entries, ${bytes} bytes: ${ir} instructions, ${per_byte} a byte")
    if(per_byte GREATER ${PER_BYTE})
        message(FATAL_ERROR "${entries} entries took ${per_byte} instructions a byte (at most ${PER_BYTE})")
    endif()
    set(${result_ir} ${ir} PARENT_SCOPE)
    set(${result_bytes} ${bytes} PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${OUT})
count_work(10000 small_ir small_bytes)
count_work(130000 large_ir large_bytes)
# cmake's integers are 64-bit.
math(EXPR allowed "${small_ir} / ${small_bytes} * ${large_bytes} * 12 / 10")
if(large_ir GREATER allowed)
    message(FATAL_ERROR "13 times the entries took ${large_ir} instructions, more than ${allowed}")
endif()

# Each call of read_slice dumped on its own: out.1, out.2 ... (and a last, empty one at the
# end).
set(sliced ${OUT}/sliced)
file(REMOVE_RECURSE ${sliced})
file(MAKE_DIRECTORY ${sliced})
execute_process(
    COMMAND ${VALGRIND} --tool=callgrind --callgrind-out-file=${sliced}/out
            --toggle-collect=read_slice --dump-after=read_slice ${PROGRAM} 130000 ${SLICE}
    OUTPUT_VARIABLE printed ERROR_VARIABLE valgrind_said RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${PROGRAM} 130000 ${SLICE} failed: ${valgrind_said}")
endif()
if(NOT printed MATCHES "slices ([0-9]+) bytes ${large_bytes} whole 1000 folded 129000")
    message(FATAL_ERROR "the read in slices kept something else: ${printed}")
endif()
set(slices ${CMAKE_MATCH_1})
file(GLOB dumps ${sliced}/out.*)
set(largest 0)
set(counted 0)
foreach(dump ${dumps})
    file(STRINGS ${dump} summary REGEX "^(summary|totals):")
    list(GET summary 0 summary)
    string(REGEX MATCH "[0-9]+" ir "${summary}")
    if(ir GREATER 0)
        math(EXPR counted "${counted} + 1")
    endif()
    if(ir GREATER largest)
        set(largest ${ir})
    endif()
endforeach()
math(EXPR least_slices "${large_bytes} / ${SLICE}")
if(NOT counted EQUAL slices OR slices LESS least_slices)
    message(FATAL_ERROR "${slices} slices of ${SLICE} bytes, ${counted} counted, for ${large_bytes} bytes")
endif()
math(EXPR by_bytes "${PER_BYTE} * ${SLICE}")
math(EXPR by_share "${large_ir} / ${slices} * 2")
message(STATUS "${slices} slices of ${SLICE} bytes: the largest ${largest} instructions "
               "(at most ${by_bytes} by its bytes, ${by_share} by its share)")
if(largest GREATER by_bytes OR largest GREATER by_share)
    message(FATAL_ERROR "a slice took ${largest} instructions")
endif()
