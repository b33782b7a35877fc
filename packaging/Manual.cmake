# Writes the manual page of a program from its --help, gzipped as Debian wants it (no name, no time):
#   cmake -DPROGRAMA=... -DNOME=... -DRESUMO=... -DVERSAO=... -DSAIDA=....1.gz -P Manual.cmake
execute_process(COMMAND "${PROGRAMA}" --help OUTPUT_VARIABLE ajuda RESULT_VARIABLE codigo
                COMMAND_ERROR_IS_FATAL ANY)
# roff: a leading dot or quote would be a request, a backslash an escape.
string(REPLACE "\\" "\\e" ajuda "${ajuda}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" ajuda "${ajuda}")
string(TOUPPER "${NOME}" titulo)
file(WRITE "${SAIDA}.tmp"
".TH ${titulo} 1 \"\" \"${NOME} ${VERSAO}\" \"Comandos do usuário\"
.SH NOME
${NOME} \\- ${RESUMO}
.SH DESCRIÇÃO
O texto de \\fB${NOME} --help\\fR:
.PP
.nf
${ajuda}.fi
.SH VEJA TAMBÉM
/usr/share/doc/sisrep
")
file(REMOVE "${SAIDA}")
execute_process(COMMAND gzip -9nc "${SAIDA}.tmp" OUTPUT_FILE "${SAIDA}" COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE "${SAIDA}.tmp")
