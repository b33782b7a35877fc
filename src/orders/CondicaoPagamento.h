#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

/// The most instalments an order takes.
inline constexpr int kMaximoParcelas = 20;

/// The instalment count typed, kept between 1 and 20.
int LimitaParcelas(long long parcelas);

/// The condition text of the instalment day fields: every non-empty value with three digits,
/// joined by "/" ("30", "60", "90" → "030/060/090"). Only the digits of a field count.
std::string MontaCondicaoPagamento(const std::vector<std::string>& dias);

/// The day fields of a stored condition text: its "/"-separated parts (digits only, at most 20);
/// one field "0" for an empty text.
std::vector<std::string> CarregaPrazos(std::string_view condicao);

} // namespace sisrep
