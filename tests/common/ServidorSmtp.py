"""A real SMTP server for the e-mail tests (aiosmtpd, run with Debian's /usr/bin/python3).

Modes: "simples" (plain), "starttls" (STARTTLS required, then AUTH LOGIN required), "tls" (TLS from
the first byte). Every accepted message is written to SAIDA/mensagem-N.eml with SAIDA/mensagem-N.json
(envelope, whether the session was authenticated and under TLS). When the server listens, its port
goes to the FIFO given, so the test waits on a read instead of a timer.
"""
import argparse
import asyncio
import json
import os
import signal
import socket
import ssl
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

parser = argparse.ArgumentParser()
parser.add_argument("--modo", choices=["simples", "starttls", "tls"], required=True)
parser.add_argument("--saida", required=True)
parser.add_argument("--fifo", required=True)
parser.add_argument("--certificado")
parser.add_argument("--chave")
parser.add_argument("--usuario", default="")
parser.add_argument("--senha", default="")
parser.add_argument("--recusa", action="append", default=[])
args = parser.parse_args()


class Destino:
    def __init__(self):
        self.contador = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in args.recusa:
            return "550 5.1.1 Destinatario desconhecido: " + address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.contador += 1
        base = os.path.join(args.saida, "mensagem-%d" % self.contador)
        with open(base + ".eml", "wb") as arquivo:
            arquivo.write(envelope.original_content)
        with open(base + ".json", "w") as arquivo:
            json.dump({"de": envelope.mail_from, "para": envelope.rcpt_tos,
                       "autenticado": bool(session.authenticated),
                       "mecanismo": getattr(session, "mecanismo", ""),
                       "tls": server.transport.get_extra_info("ssl_object") is not None}, arquivo)
        return "250 Mensagem aceita"


def autentica(server, session, envelope, mecanismo, dados):
    ok = (isinstance(dados, LoginPassword)
          and dados.login.decode() == args.usuario and dados.password.decode() == args.senha)
    if ok:
        session.mecanismo = mecanismo
    # handled=False: the server itself answers 535 to a refusal.
    return AuthResult(success=ok, handled=False)


def contexto_tls():
    contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    contexto.load_cert_chain(args.certificado, args.chave)
    return contexto


with socket.socket() as livre:
    livre.bind(("127.0.0.1", 0))
    porta = livre.getsockname()[1]

opcoes = {}
if args.modo == "starttls":
    opcoes = dict(tls_context=contexto_tls(), require_starttls=True, authenticator=autentica,
                  auth_required=True, auth_require_tls=True)
elif args.modo == "tls":
    opcoes = dict(ssl_context=contexto_tls(), authenticator=autentica, auth_require_tls=False)
else:
    opcoes = dict(authenticator=autentica, auth_require_tls=False)


class ControladorSemGatilho(Controller):
    # The stock readiness check connects without TLS; an implicit-TLS server would see garbage.
    def _trigger_server(self):
        if args.modo != "tls":
            return super()._trigger_server()
        cliente = ssl.create_default_context()
        cliente.check_hostname = False
        cliente.verify_mode = ssl.CERT_NONE
        with socket.create_connection(("127.0.0.1", self.port), 2.0) as s:
            with cliente.wrap_socket(s) as t:
                t.recv(1024)


controlador = ControladorSemGatilho(Destino(), hostname="127.0.0.1", port=porta, **opcoes)
controlador.start()
with open(args.fifo, "w") as fifo:
    fifo.write("%d\n" % porta)

fim = threading.Event()
signal.signal(signal.SIGTERM, lambda *_: fim.set())
fim.wait()
controlador.stop()
