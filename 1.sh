build/tools/cli/ozmira key ctrl+a                  # Ctrl down, A, A up, Ctrl up
build/tools/cli/ozmira key --hold 100 0x1e Return  # A for 100 ms, then Enter
build/tools/cli/ozmira key --down shift; build/tools/cli/ozmira key --up shift

