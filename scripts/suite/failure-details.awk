# What a failed step's log says of its failure, whatever the log's size: for
# each of the first tests ctest reports failed, the test's own failure
# messages (GoogleTest's, from "Failure" to "[  FAILED  ]") and then the last
# lines of its output, where a script says why it stopped; where ctest
# reports no failed test, the first error lines and the log's last lines.
# It reads the whole log itself and keeps only what it prints.
#   awk -v tests=5 -v messages=40 -v last=15 -f failure-details.awk LOG
function keep(line) { ring[++seen % last] = line; number[seen % last] = NR }
function flush(   i, from) {
    if (!open) return
    open = 0
    if (++failed > tests) return
    print header
    for (i = 1; i <= said; i++) print message[i]
    if (unsaid) print "  (" unsaid " more lines of its messages are in the log)"
    from = seen > last ? seen - last + 1 : 1
    for (i = from; i <= seen; i++) if (number[i % last] > shown) print ring[i % last]
}
/\*\*\*(Failed|Timeout|Exception)/ {
    flush(); open = 1; header = $0; said = 0; unsaid = 0; inside = 0; seen = 0; shown = NR
    next
}
/^ *[0-9]+\/[0-9]+ Test +#/ || /^ +Start +[0-9]+: / || /^[0-9]+% tests passed/ { flush(); next }
open {
    if ($0 ~ /: Failure$/) inside = 1
    if (inside) {
        if (said < messages) { message[++said] = $0; shown = NR } else unsaid++
        if ($0 ~ /^\[  FAILED  \]/) inside = 0
    }
    keep($0)
    next
}
{ logged++; tail[logged % 20] = $0 }
!failed && errors < 20 && /error:|Error [0-9]|CMake Error|^E: |FAILED|style:|warning:|violations|No such file/ {
    error[++errors] = $0
}
END {
    flush()
    if (failed > tests) print "(" failed - tests " more failed tests: see the log)"
    if (failed) exit
    for (i = 1; i <= errors; i++) print error[i]
    if (errors) print "..."
    for (i = logged > 20 ? logged - 19 : 1; i <= logged; i++) print tail[i % 20]
}
