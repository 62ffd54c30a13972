build/tools/driver/ozmira-driver --scenario tools/driver/scenarios/calibrate.txt &
build/tools/cli/ozmira calibrate
kill %1

