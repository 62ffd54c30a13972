# ozmira_add_driver_test(NAME name COMMAND command [argument...]
#                        [SCENARIO file | RECORDING file] [DRIVER path])
# A test of an application that runs under a private ozmira-driver: its own namespace and
# profile folder, no display, the driver playing SCENARIO or RECORDING (or its default
# animation, which begin when the test first connects), stopped and cleaned up after. No
# device and no root needed. COMMAND may name a target, as add_test() takes it. The test
# finds the driver's control FIFO in OZMIRA_DRIVER_CONTROL (docs/driver.md).
set(_ozmira_testing_dir ${CMAKE_CURRENT_LIST_DIR})

function(ozmira_add_driver_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;SCENARIO;RECORDING;DRIVER" "COMMAND")
  if(NOT arg_NAME OR NOT arg_COMMAND)
    message(FATAL_ERROR "ozmira_add_driver_test: NAME and COMMAND are needed")
  endif()
  if(arg_SCENARIO AND arg_RECORDING)
    message(FATAL_ERROR "ozmira_add_driver_test: SCENARIO or RECORDING, not both")
  endif()
  # enable_testing() (or include(CTest)) sets this; without it add_test() registers nothing.
  if(NOT CMAKE_TESTING_ENABLED)
    message(WARNING "ozmira_add_driver_test(${arg_NAME}): testing is not enabled here, so ctest "
      "will not run it: call enable_testing() or include(CTest) before")
  endif()
  set(driver ${arg_DRIVER})
  if(NOT driver)
    if(TARGET ozmira-driver)
      set(driver $<TARGET_FILE:ozmira-driver>)
    elseif(TARGET OzmiraDev::ozmira-driver)
      set(driver $<TARGET_FILE:OzmiraDev::ozmira-driver>)
    else()
      find_program(OZMIRA_DRIVER_PROGRAM ozmira-driver
        HINTS ${_ozmira_testing_dir}/../../../bin REQUIRED)
      set(driver ${OZMIRA_DRIVER_PROGRAM})
    endif()
  endif()
  set(play "")
  if(arg_SCENARIO)
    cmake_path(ABSOLUTE_PATH arg_SCENARIO BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set(play --scenario ${arg_SCENARIO})
  elseif(arg_RECORDING)
    cmake_path(ABSOLUTE_PATH arg_RECORDING BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set(play --replay ${arg_RECORDING})
  endif()
  # The command's program by its target, as add_test() would take it in first place.
  list(GET arg_COMMAND 0 program)
  if(TARGET ${program})
    list(REMOVE_AT arg_COMMAND 0)
    list(PREPEND arg_COMMAND $<TARGET_FILE:${program}>)
  endif()
  add_test(NAME ${arg_NAME}
    COMMAND ${_ozmira_testing_dir}/ozmira-driver-test.sh ${driver} ${play} -- ${arg_COMMAND})
endfunction()
