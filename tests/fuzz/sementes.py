#!/usr/bin/env python3
"""Writes the starting inputs of every fuzz target into DESTINO/<target>/: small valid examples of
what each parser reads, so that the fuzzer starts from the paths real data take. Tables are in the
binary table format of docs/wire-format.md; answers wrap them as the server does."""
import base64
import io
import json
import pathlib
import struct
import sys
import zipfile
import zlib

TIPOS = {'int': 1, 'real': 2, 'texto': 3, 'data': 4, 'bool': 6}


def tabela(colunas, linhas):
    """colunas: [(name, type)]; linhas: lists of values (None = null)."""
    dados = b'SRTB' + bytes([1]) + struct.pack('<I', len(colunas))
    for nome, tipo in colunas:
        dados += struct.pack('<H', len(nome)) + nome.encode() + bytes([TIPOS[tipo]]) + struct.pack('<I', 0)
    dados += struct.pack('<I', len(linhas))
    for linha in linhas:
        mapa = bytearray((len(colunas) + 7) // 8)
        valores = b''
        for c, ((_, tipo), valor) in enumerate(zip(colunas, linha)):
            if valor is None:
                mapa[c // 8] |= 1 << (c % 8)
            elif tipo == 'int':
                valores += struct.pack('<q', valor)
            elif tipo == 'real':
                valores += struct.pack('<d', valor)
            elif tipo == 'bool':
                valores += bytes([1 if valor else 0])
            else:
                texto = valor.encode()
                valores += struct.pack('<I', len(texto)) + texto
        dados += bytes(mapa) + valores
    return dados


def carga(dados):
    return base64.encodebytes(zlib.compress(dados)).decode().replace('\n', '\r\n').rstrip()


def resposta(*tabelas, antes=()):
    lista = {'type': 'Data.FireDACJSONReflect.TFDJSONDataSets', 'id': 1,
             'fields': {'FDataSets': {f'qr{i}': carga(t) for i, t in enumerate(tabelas)}}}
    return json.dumps({'result': list(antes) + [lista]}).encode()


def zip_com(arquivos):
    saida = io.BytesIO()
    with zipfile.ZipFile(saida, 'w', zipfile.ZIP_DEFLATED) as pacote:
        for nome, conteudo in arquivos.items():
            pacote.writestr(nome, conteudo)
    return saida.getvalue()


def sementes():
    produtos = tabela([('PR_CODPRO', 'texto'), ('PR_PRECO', 'real'), ('PR_ATIVO', 'bool')],
                      [['P001', 1.5, True], ['P002', None, False]])
    pedidos = tabela([('PEDIDO', 'real'), ('DESDOB', 'real'), ('VALOR', 'real'), ('DATA', 'texto'),
                      ('DATA_RECEBIDO', 'texto'), ('DATA_PROCESSADO', 'texto'), ('DATA_CREDITO', 'texto'),
                      ('DATA_LIBERACAO_VENDAS', 'texto'), ('DATA_INICIO_SEP', 'texto'),
                      ('DATA_FATURAMENTO', 'texto'), ('STATUS', 'texto'), ('DATA_SEP', 'texto'),
                      ('DATA_CONF', 'texto'), ('SEQUENCIA', 'texto')],
                     [[500123.0, 0.0, 1234.5, '28/02/2028', '28/02/2028 10:00', '28/02/2028 11:00', None,
                       None, None, None, 'PROCESSADO', None, None, '2']])
    itens = tabela([('PEDIDO', 'real'), ('DESDOB', 'real'), ('CODIGO', 'texto'), ('QTDE_PED', 'real'),
                    ('QTDE_ENV', 'real'), ('DESRICAO', 'texto'), ('APLICACAO', 'texto'), ('ESTOQUE', 'real'),
                    ('SALDO', 'real'), ('EMBALAGEM', 'real'), ('UNIDADE', 'texto')],
                   [[500123.0, 0.0, 'P001', 4.0, 2.0, 'FILTRO DE OLEO', 'GOL 1.0', 10.0, 2.0, 1.0, 'PC']])
    agenda = tabela([('AG_ID', 'int'), ('AG_IDINTERNO', 'real'), ('AG_CODCLI', 'real'), ('AG_VENDEDOR', 'real'),
                     ('AG_STATUS', 'texto'), ('AG_DATA', 'texto'), ('AG_DATA_BUSCA', 'texto'),
                     ('AG_MENSAGEM', 'texto'), ('AG_RETORNO', 'texto'), ('AG_DATA_CADASTRO', 'texto'),
                     ('AG_DATA_RETORNO', 'texto'), ('CL_RAZAO', 'texto')],
                    [[7, 3.0, 12.0, 123.0, 'ABERTO', '01/03/2028', '20280301', 'Visitar', None, '28/02/2028',
                      None, 'AUTO PECAS LTDA']])
    ranking = tabela([('IT_CODPRO', 'texto'), ('PR_DESCRI', 'texto'), ('TOTAL', 'real')],
                     [['P001', 'FILTRO', 40.0], ['P002', 'VELA', 12.0]])
    faturados = tabela([('PD_FATURAM', 'data'), ('PD_NUMPED', 'real'), ('PD_NUMNF', 'real'),
                        ('IT_CODPRO', 'texto'), ('IT_QTDENV', 'real'), ('IT_QTDNF', 'real'), ('IT_QTDOS', 'real')],
                       [['2028-02-10', 500100.0, 9981.0, 'P001', 3.0, 3.0, 0.0]])
    mensagens = tabela([('ID', 'int'), ('IDINTERNO', 'real'), ('TIPO', 'texto'), ('DATA', 'texto'),
                        ('HORA', 'texto'), ('DATABUSCA', 'texto'), ('DATA_ENVIO', 'texto'), ('HORA_ENVIO', 'texto'),
                        ('ASSUNTO', 'texto'), ('OBSERVACOES', 'texto'), ('USUARIO_RETORNO', 'texto')],
                       [[1, 77.0, 'RETORNO', '01/02/2028', '11:00', '20280201', '01/02/2028', '11:00:05',
                         'PRAZO', 'Respondido', 'VENDAS']])
    cabecalho = tabela([('IDPEDIDO', 'int'), ('CODIGOCLIENTE', 'texto'), ('VALOR', 'real'),
                        ('DATAPEDIDO', 'texto'), ('OBSERVACOES', 'texto')],
                       [[1, '000001', 99.9, '29/02/2028', 'Entregar pela manhã']])
    itens_pedido = tabela([('CODIGOPRODUTO', 'texto'), ('QUANTIDADE', 'real'), ('VALORUNITARIO', 'real'),
                           ('NUMEROITEM', 'int')],
                          [['P001', 2.0, 10.5, 1], ['P002', 1.0, 3.2, 2]])
    modelo = pathlib.Path(__file__).resolve().parents[2] / 'src/products/ui/recursos/RC_FOLDERPADRAO.xml'
    links = ('[IMAGEM1]\r\nTIPO=PRODUTO\r\nVALOR=P001\r\nESQUERDAX=10\r\nESQUERDAY=20\r\nDIREITAX=200\r\n'
             'DIREITAY=90\r\n[IMAGEM2]\r\nTIPO=FORNECEDOR\r\nVALOR=BOSCH\r\nESQUERDAX=0\r\nESQUERDAY=0\r\n'
             'DIREITAX=5\r\nDIREITAY=5\r\n')
    cep_ok = ('<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/'
              'envelope/"><soap:Body><ns2:consultaCEPResponse xmlns:ns2="urn:sisrep:servico-cep"><return><bairro>'
              'Centro</bairro><cep>01001000</cep><cidade>São Paulo</cidade><complemento2></complemento2><end>Praça'
              ' da Sé</end><uf>SP</uf></return></ns2:consultaCEPResponse></soap:Body></soap:Envelope>')
    cep_falha = ('<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/'
                 'soap/envelope/"><soap:Body><soap:Fault><faultcode>soap:Server</faultcode><faultstring>CEP NAO '
                 'ENCONTRADO</faultstring></soap:Fault></soap:Body></soap:Envelope>')
    return {
        'fuzz_lista_datasets': {'tabela': produtos, 'zlib': zlib.compress(produtos),
                                'base64': carga(produtos).encode(),
                                'resposta': resposta(produtos, antes=['13/12/2026 10:00:00.000'])},
        'fuzz_resposta_cep': {'endereco': cep_ok.encode(), 'falha': cep_falha.encode()},
        'fuzz_condicao_agenda': {
            'condicao': b"WHERE AGRP.AG_VENDEDOR = 123 AND (AGRP.AG_STATUS = 'ABERTO') AND AGRP.AG_DATA_BUSCA "
                        b"BETWEEN '20280101' AND '20280131'",
            'ordem': b'ORDER BY AGRP.AG_DATA_BUSCA DESC, A.AG_ID'},
        'fuzz_status_pedidos': {'tabelas': pedidos + itens, 'resposta': resposta(pedidos, itens)},
        'fuzz_agenda': {'tabela': agenda, 'resposta': resposta(agenda)},
        'fuzz_rankings': {'ranking': ranking, 'faturados': faturados, 'resposta': resposta(ranking)},
        'fuzz_mensagens': {'tabela': mensagens, 'resposta': resposta(mensagens)},
        'fuzz_pedido_servidor': {
            'tabelas': cabecalho + itens_pedido,
            'corpo': json.dumps({'type': 'Data.FireDACJSONReflect.TFDJSONDataSets', 'id': 1, 'fields': {
                'FDataSets': {'qrPedido': carga(cabecalho), 'qrItens': carga(itens_pedido)}}}).encode()},
        'fuzz_modelo_folder': {'padrao': modelo.read_bytes()},
        'fuzz_arquivos_ini': {
            'links': links.encode(),
            'conexao': b'[Servidor]\nHostA=3A2F\nPortaA=3B31\nUsuario=4C\nSenha=4D\n[Downloads]\nImagens=5A5B\n',
            'representante': b'[MONTAGEM PROMOCAO]\nCONTATO=Fone 1234\nORDEM=2\n[IMPORTACAO]\nPONTO=0\nCHAVE=1\n'},
        'fuzz_pacote_imagens': {
            'propaganda': zip_com({'fundo_principal.jpg': b'\xff\xd8\xff\xe0JFIF', 'links.ini': links}),
            'imagens': zip_com({'P001.jpg': b'\xff\xd8\xff', 'sub/P002.jpg': b'\xff\xd8'})},
        'fuzz_pacote_atualizacao': {'pacote': zip_com({'sisrep': b'\x7fELF', 'sisrep-cli': b'\x7fELF'})},
        'fuzz_importacao_itens': {
            'pedido': '\ufeffP001;2;1\r\nREF-1;3\r\nP0.02;1,5;2\r\nçÃO4;1\r\n;;\r\n'.encode(),
            'cp1252': 'P001;2\nÇÃO4;1\n'.encode('cp1252')},
        'fuzz_importacao_conversoes': {'pares': b'P001;ABC-1\r\nP0.02;X/2\r\nP001;DUP\r\nNADA;Z\r\n'},
    }


def main():
    destino = pathlib.Path(sys.argv[1])
    alvos = sys.argv[2:]
    for alvo, arquivos in sementes().items():
        if alvos and alvo not in alvos:
            continue
        pasta = destino / alvo
        pasta.mkdir(parents=True, exist_ok=True)
        for nome, dados in arquivos.items():
            (pasta / ('semente-' + nome)).write_bytes(dados)


if __name__ == '__main__':
    main()
