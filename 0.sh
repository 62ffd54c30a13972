build/tools/driver/ozmira-driver &
build/tools/cli/ozmira status                      # block, driver alive, profile, display
build/tools/cli/ozmira settings                    # every setting and its exact value
build/tools/cli/ozmira settings set D0 1.5         # store it; the library saves the profile
build/tools/cli/ozmira monitor --once              # the handsets, buttons and wheel
build/tools/cli/ozmira info                        # the ten information replies (about 2 s)
build/tools/cli/ozmira request threshold 200       # prints "threshold 127 requested (200 given)"
build/tools/cli/ozmira ir learn; build/tools/cli/ozmira ir get
build/tools/cli/ozmira image --out camera.png      # the camera image, scaled up
kill %1

