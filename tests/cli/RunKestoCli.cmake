# The built kesto-cli as a user runs it, as a process: write the sample,
# search it, and see the exit codes and output of a hit, a miss and errors.
#   cmake -DCLI=<kesto-cli> [-DEMULATOR=<runner>] -DWORK=<folder> -P RunKestoCli.cmake
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Runs kesto-cli with the given arguments in WORK; sets code, out and err.
# A UTF-8 locale, as a terminal has, so that Wine hands the arguments on as
# Unicode.
function(run_cli)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${EMULATOR} ${CLI} ${ARGN}
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  set(code "${result}" PARENT_SCOPE)
  set(out "${output}" PARENT_SCOPE)
  set(err "${errors}" PARENT_SCOPE)
endfunction()

function(expect_code expected what)
  if(NOT "${code}" STREQUAL "${expected}")
    message(FATAL_ERROR "${what}: exit code ${code}, expected ${expected}\nstdout: ${out}\nstderr: ${err}")
  endif()
endfunction()

run_cli(sample --out sample)
expect_code(0 "sample")
foreach(file test.TTT UUUU.str)
  if(NOT EXISTS ${WORK}/sample/${file})
    message(FATAL_ERROR "sample wrote no ${file}")
  endif()
endforeach()

run_cli(search --data sample --street Ленина)
expect_code(0 "search --street Ленина")
string(REGEX MATCHALL "[^\n]+" lines "${out}")
list(LENGTH lines hits)
if(hits LESS 10)
  message(FATAL_ERROR "search --street Ленина: only ${hits} hits\n${out}")
endif()
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[0-9]+\t[^\t]+\t[0-9][0-9][0-9][0-9][0-9][0-9]\tЛенина  д\\.[^\t]*$")
    message(FATAL_ERROR "search --street Ленина: unexpected line «${line}»")
  endif()
endforeach()

run_cli(search --data sample --street Ленина --name "Такого Нет")
expect_code(1 "search without hits")
if(NOT out STREQUAL "")
  message(FATAL_ERROR "search without hits wrote: ${out}")
endif()

run_cli(search --data sample --name 日本)
expect_code(2 "a name without a Windows-1251 form")

run_cli(search --data nowhere)
expect_code(2 "search in a folder without data")
if(NOT err MATCHES "^ERROR: проблемы с файлом test.TTT\n")
  message(FATAL_ERROR "search in a folder without data: stderr «${err}»")
endif()
