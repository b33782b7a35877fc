# Writes one DADOS.FRM at the current schema version, as the installer and start-up make it, for
# the tests to copy: migrating takes seconds, copying does not.
file(REMOVE_RECURSE "${PASTA}")
file(MAKE_DIRECTORY "${PASTA}")
foreach(subcomando instalar atualizar)
    execute_process(COMMAND "${CLI}" --pasta "${PASTA}" banco ${subcomando} RESULT_VARIABLE resultado)
    if(NOT resultado EQUAL 0)
        message(FATAL_ERROR "sisrep-cli banco ${subcomando} falhou (${resultado})")
    endif()
endforeach()
