# Fuzzes a few seconds with a libFuzzer program from its committed corpus: its driver starts, runs the
# inputs and mutates them without a finding. New inputs and findings go to a scratch folder made afresh.
# cmake -DPROGRAM=<program> -DCORPUS=<committed corpus> -DSCRATCH=<folder> -P VxFuzzSmoke.cmake
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/corpus)
execute_process(COMMAND ${PROGRAM} -max_total_time=3 -artifact_prefix=${SCRATCH}/ ${SCRATCH}/corpus ${CORPUS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${result}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
