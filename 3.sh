build/tools/driver/ozmira-driver &
build/tools/cli/ozmira events --seconds 5          # one line per event; --json, --user N
build/tools/cli/ozmira query pressed centre --user 0; echo $?   # 10 pressed, 0 not, 1 error
build/tools/cli/ozmira record session.ozrec --seconds 5
kill %1
build/tools/driver/ozmira-driver --replay session.ozrec &     # the same readings, on time
build/tools/cli/ozmira events --seconds 6
kill %1

