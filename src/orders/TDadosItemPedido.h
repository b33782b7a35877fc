#pragma once

#include "orders/TDesconto.h"

#include <string>

namespace sisrep {

/// @brief The price calculator of one order item.
///
/// Splits the item into its invoiced ("NF") and non-invoiced ("OS") parts by the five-digit billing
/// code "abbcc", applies the discount chains with a rounding after every step, then the state
/// surcharge and the cash discount, and gives each part's quantity and unit value and the weighted
/// net unit value. Every setter stores its input and recalculates.
class TDadosItemPedido {
public:
    /// The state the order screen starts from: "10000", quantity 1, prices 0, one zero discount on
    /// each side, 2 rounding decimals, quantity decimals 2, price decimals 4.
    TDadosItemPedido();
    TDadosItemPedido(std::string codFat, TDesconto descontoNF, double quantidade, double valorTabela,
                     double valorPromocao, double valorTabelaOS, double valorPromocaoOS, TDesconto descontoOS,
                     int decimaisArred, bool descontoPromocao, double descontoAvista, double embalagem,
                     int decimaisQtde, int decimaisPreco, double descontoAdicionalUF);

    /// Sets every input, in this order, and recalculates once.
    void SetValores(std::string codFat, TDesconto descontoNF, double quantidade, double valorTabela,
                    double valorPromocao, double valorTabelaOS, double valorPromocaoOS, TDesconto descontoOS,
                    int decimaisArred, bool descontoPromocao, double descontoAvista, double embalagem,
                    int decimaisQtde, int decimaisPreco, double descontoAdicionalUF);

    void SetCodFat(std::string valor);
    void SetQuantidade(double valor);
    void SetValorTabela(double valor);
    void SetValorPromocao(double valor);
    void SetValorTabelaOS(double valor);
    void SetValorPromocaoOS(double valor);
    void SetDescontoNF(TDesconto valor);
    void SetDescontoOS(TDesconto valor);
    void SetDescontoPromocao(bool valor);
    void SetDecimaisArred(int valor);
    void SetDescontoAvista(double valor);
    void SetEmbalagem(double valor);
    void SetDecimaisQtde(int valor);
    void SetDecimaisPreco(int valor);
    void SetDescontoAdicionalUF(double valor);

    const std::string& CodFat() const { return m_CodFat; }
    double Quantidade() const { return m_Quantidade; }
    double ValorTabela() const { return m_ValorTabela; }
    double ValorPromocao() const { return m_ValorPromocao; }
    double ValorTabelaOS() const { return m_ValorTabelaOS; }
    double ValorPromocaoOS() const { return m_ValorPromocaoOS; }
    const TDesconto& DescontoNF() const { return m_DescontoNF; }
    const TDesconto& DescontoOS() const { return m_DescontoOS; }
    bool DescontoPromocao() const { return m_DescontoPromocao; }
    int DecimaisArred() const { return m_DecimaisArred; }
    double DescontoAvista() const { return m_DescontoAvista; }
    double Embalagem() const { return m_Embalagem; }
    int DecimaisQtde() const { return m_DecimaisQtde; }
    int DecimaisPreco() const { return m_DecimaisPreco; }
    double DescontoAdicionalUF() const { return m_DescontoAdicionalUF; }

    double QtdeNF() const { return m_QtdeNF; }
    double VlrNF() const { return m_VlrNF; }
    double QtdeOS() const { return m_QtdeOS; }
    double VlrOS() const { return m_VlrOS; }
    /// (QtdeNF × VlrNF + QtdeOS × VlrOS) ÷ Quantidade; 0 while the quantity is not a positive
    /// number, so that a division by zero never reaches a stored value.
    double VlrLiq() const { return m_VlrLiq; }

private:
    void Recalcula();

    std::string m_CodFat = "10000";
    double m_Quantidade = 1;
    double m_ValorTabela = 0;
    double m_ValorPromocao = 0;
    double m_ValorTabelaOS = 0;
    double m_ValorPromocaoOS = 0;
    TDesconto m_DescontoNF{0};
    TDesconto m_DescontoOS{0};
    bool m_DescontoPromocao = false;
    int m_DecimaisArred = 2;
    double m_DescontoAvista = 0;
    double m_Embalagem = 0;
    int m_DecimaisQtde = 2;
    int m_DecimaisPreco = 4;
    double m_DescontoAdicionalUF = 0;

    double m_QtdeNF = 0;
    double m_VlrNF = 0;
    double m_QtdeOS = 0;
    double m_VlrOS = 0;
    double m_VlrLiq = 0;
};

} // namespace sisrep
