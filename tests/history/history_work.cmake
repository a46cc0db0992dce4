# Reading a history takes work in proportion to its size: the instructions of one read
# (callgrind counts them, the same on every run; no clock is read) of 10,000 short entries
# and of 130,000 (about 11 MB) stay under PER_BYTE a byte, and the large read's work a byte
# is at most a fifth more than the small one's (a step that grows with the square of the
# entries would make it thirteen times as much).
# -DPROGRAM=history_work -DVALGRIND=valgrind -DOUT=folder -DPER_BYTE=n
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
