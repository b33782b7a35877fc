"""Reads a received message (.eml) and prints its parts as JSON: headers, the HTML body decoded to
text, and each attachment's name and bytes in hex. Run with /usr/bin/python3."""
import email
import email.header
import json
import sys

with open(sys.argv[1], "rb") as arquivo:
    mensagem = email.message_from_binary_file(arquivo)


def decodifica(valor):
    return str(email.header.make_header(email.header.decode_header(valor))) if valor else ""


saida = {"cabecalhos": {k: decodifica(v) for k, v in mensagem.items()},
         "tipo": mensagem.get_content_type(), "html": "", "charset": "", "disposicao": "", "anexos": []}
for parte in mensagem.walk():
    if parte.is_multipart():
        continue
    if parte.get_filename():
        saida["anexos"].append({"nome": parte.get_filename(), "tipo": parte.get_content_type(),
                                "hex": parte.get_payload(decode=True).hex()})
    elif parte.get_content_type() == "text/html":
        saida["charset"] = parte.get_content_charset()
        saida["disposicao"] = parte.get("Content-Disposition", "")
        saida["html"] = parte.get_payload(decode=True).decode(parte.get_content_charset())
print(json.dumps(saida))
