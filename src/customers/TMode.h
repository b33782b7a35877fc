#pragma once

namespace sisrep {

/// The kind of federal tax document: the values match the customer-type combo's item index
/// (0 "Jurídica", 1 "Física").
enum TMode { moCNPJ = 0, moCPF = 1 };

} // namespace sisrep
